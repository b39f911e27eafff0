/*
 * Builds a fixed-size, application-modal about dialog whose height and control positions depend on
 * the variant. With Variant::Brindlet it is 316 high with its buttons at y 276. With
 * Variant::NoBrindlet it is 393 high with its buttons at y 353, and it gets an extra word-wrapped
 * acknowledgement label. The constructor runs Layout, CreateControls and then Event_Open, so the
 * plain title Layout sets is replaced by one naming the application. The text list holds the
 * labels in creation order, and text_Open fills in the version line. An event filter on the site
 * label switches the cursor on hover and opens the site on a press; the dialog deletes itself when
 * closed.
 */
#include "app/AboutBox.h"

#include "app/BackdropCanvas.h"
#include "app/CreditsWindow.h"
#include "edition/Edition.h"
#include "platform/gui/SystemServices.h"
#include "resources/Locales.h"
#include "resources/ResourceItems.h"
#include "windowbase/FittedTexts.h"
#include "windowbase/LightPage.h"

#include <QEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

QFont systemFont()
{
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

// A pointSize of zero or less keeps the platform's smallest readable size; a positive one changes
// only the size, so the family stays the system's.
QFont smallSystemFont(int pointSize = 0)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

// The label is a child of parent, so it is deleted with the dialog; top-left alignment makes the
// text start at the geometry's corner.
QLabel *makeLabel(QWidget *parent, const QRect &geometry, const QFont &font, const QColor &colour)
{
    auto *label = new QLabel(parent);
    label->setGeometry(geometry);
    label->setFont(font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

AboutBox::AboutBox(Variant variant, const QString &applicationName, platform::SystemServices &system)
    : variant_(variant), applicationName_(applicationName), system_(system)
{
    setObjectName(QStringLiteral("AboutBox"));
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    AddMenuHandlers();
    Event_Open();
    FittedTexts::keepFitted(this);
}

QString AboutBox::versionLine(const QString &shortVersion)
{
    return QStringLiteral("Version ") + shortVersion;
}

void AboutBox::Layout()
{
    setWindowTitle(Locales::kAboutBoxWDTITLE());
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(517, variant_ == Variant::Brindlet ? 316 : 393);
    setAutoFillBackground(true);
    LightPage::setOnWindow(this);
}

void AboutBox::CreateControls()
{
    _CreateControls0();
}

void AboutBox::_CreateControls0()
{
    const bool tall = variant_ == Variant::NoBrindlet;

    Canvas1 = new BackdropCanvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(12, 11, 494, 229);
    // This is the backdrop when no edition macro matches in Canvas1_Open; for the short variant,
    // Canvas1_Open may replace it per edition.
    Canvas1->setBackdrop(tall ? ResourceItems::SplashScreen_jap() : ResourceItems::SplashScreen_ita());
    if (!tall)
        Canvas1_Open();

    OKBTN = new QPushButton(Locales::kAboutBoxWDDefaultBUTTON(), this);
    OKBTN->setObjectName(QStringLiteral("OKBTN"));
    OKBTN->setGeometry(tall ? 428 : 430, tall ? 353 : 276, 68, 20);
    OKBTN->setFont(systemFont());
    OKBTN->setDefault(true);
    OKBTN->setAutoDefault(true);
    connect(OKBTN, &QPushButton::clicked, this, &AboutBox::OKBTN_Action);

    CreditsBTN = new QPushButton(Locales::kAboutBoxWDcreditsBTN(), this);
    CreditsBTN->setObjectName(QStringLiteral("CreditsBTN"));
    CreditsBTN->setGeometry(tall ? 317 : 319, tall ? 353 : 276, 100, 20);
    CreditsBTN->setFont(systemFont());
    CreditsBTN->setAutoDefault(false);
    connect(CreditsBTN, &QPushButton::clicked, this, &AboutBox::CreditsBTN_Action);

    // The maker's rights notice: one fixed line, the same in every language.
    QLabel *notice = makeLabel(this, QRect(30, tall ? 273 : 279, 273, 16), smallSystemFont(10), Qt::black);
    notice->setObjectName(QStringLiteral("text0"));
    notice->setText(QStringLiteral("\u00A9 2024-2026 The Dictionary project"));
    // The order of the appends fixes the indexes text_Open receives: notice 0, version 1,
    // acknowledgement 2 (only in the tall variant).
    text.append(notice);
    text_Open(0);

    QLabel *version = makeLabel(this, QRect(30, 241, 287, 20), smallSystemFont(), QColor(127, 127, 127));
    version->setObjectName(QStringLiteral("text1"));
    text.append(version);
    text_Open(1);

    UrlTarvex = new QLabel(Canvas1);
    UrlTarvex->setObjectName(QStringLiteral("UrlTarvex"));
    // Placed on the canvas: window coordinates (348, 20) less the canvas's.
    UrlTarvex->setGeometry(348 - 12, 20 - 11, 148, 27);
    UrlTarvex->setFont(QFont(QStringLiteral("Lucida Grande"), 13));
    UrlTarvex->setAttribute(Qt::WA_Hover);
    // eventFilter receives this label's Enter, Leave and press events and turns them into the
    // UrlTarvex_ handlers.
    UrlTarvex->installEventFilter(this);

    if (tall) {
        QLabel *ack = makeLabel(this, QRect(30, 297, 466, 44), smallSystemFont(10), Qt::black);
        ack->setObjectName(QStringLiteral("text2"));
        ack->setWordWrap(true);
        ack->setText(Locales::kAboutBoxWDCopryrightTEXT());
        text.append(ack);
        text_Open(2);
    }
}

void AboutBox::Canvas1_Open()
{
#if defined(EDITION_EG902)
    Canvas1->setBackdrop(ResourceItems::SplashScreen_deu());
#elif defined(EDITION_ES902)
    Canvas1->setBackdrop(ResourceItems::SplashScreen_esp());
#elif defined(EDITION_EI902)
    Canvas1->setBackdrop(ResourceItems::SplashScreen_ita());
#endif
}

void AboutBox::text_Open(int index)
{
    // Only index 1 gets text here; indexes 0 and 2 keep the text set when they were created.
    if (index == 1)
        text[1]->setText(versionLine(QStringLiteral(PROGRAM_VERSION)));
}

void AboutBox::Event_Open()
{
    // The title's first "%a" becomes the application name.
    QString title = Locales::kAboutBoxWDTITLE();
    // Only the first "%a" is replaced; for example "About %a" with the name "Lexi" becomes "About
    // Lexi", and a title without "%a" stays unchanged.
    const auto at = title.indexOf(QStringLiteral("%a"));
    if (at >= 0)
        title.replace(at, 2, applicationName_);
    setWindowTitle(title);
}

void AboutBox::OKBTN_Action()
{
    close();
}

void AboutBox::CreditsBTN_Action()
{
    // The credits window is shared through instance(); raise brings one that is already open to
    // the front instead of opening a second.
    CreditsWindow *credits = CreditsWindow::instance();
    credits->show();
    credits->raise();
}

bool AboutBox::UrlTarvex_MouseDown(int, int)
{
    system_.openUrl(QUrl(Locales::OurSiteURL()));
    // eventFilter returns this value, so false lets the label handle the press as usual after the
    // site opens.
    return false;
}

void AboutBox::UrlTarvex_MouseEnter()
{
    UrlTarvex->setCursor(ResourceItems::pointingHandCursor());
}

void AboutBox::UrlTarvex_MouseExit()
{
    UrlTarvex->setCursor(Qt::ArrowCursor);
}

bool AboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == UrlTarvex) {
        switch (event->type()) {
        case QEvent::Enter:
            UrlTarvex_MouseEnter();
            break;
        case QEvent::Leave:
            UrlTarvex_MouseExit();
            break;
        case QEvent::MouseButtonPress: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint at = mouse->position().toPoint();
            return UrlTarvex_MouseDown(at.x(), at.y());
        }
        default:
            break;
        }
    }
    // Events of other objects, and the label's other event types, go to QDialog's own filter.
    return QDialog::eventFilter(watched, event);
}

void AboutBox::keyPressEvent(QKeyEvent *event)
{
    // No button is the cancel button: Escape does not close the window.
    if (event->key() == Qt::Key_Escape) {
        // Ignoring the key keeps QDialog::keyPressEvent from handling Escape, since that handler
        // would reject and close the dialog.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
