/*
 * Builds the read-only sample window: a painted panel, three read-only text fields, captions
 * chosen by edition and a bold title, all at fixed pixel places in a window of fixed size. The
 * constructor creates the controls, puts the window beside its owner, lets a stored frame replace
 * that place, then shows it. Content arrives only through setEntry, which turns the CR breaks into
 * the fields' LF. Closing saves the frame first and only then emits closed.
 */
#include "suggestions/ExampleWD.h"

#include "resources/Locales.h"
#include "suggestions/EntryForm.h"
#include "suggestions/FormWidgets.h"
#include "windowbase/FittedTexts.h"
#include "windowbase/LightPage.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>

namespace {

// The panel behind the fields: white inside a one-pixel grey frame, with a
// one-pixel gap of background between frame and white at the left and top.
class Panel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // With the panel's width of 276, the frame takes columns 0 and 275 and the white fills columns
    // 2 to 274. Column 1 and row 1 keep the background, while the white meets the frame on the
    // right and bottom.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(FormWidgets::kExampleGrey);
        p.setBrush(Qt::NoBrush);
        p.drawRect(0, 0, width() - 1, height() - 1);
        p.fillRect(2, 2, width() - 3, height() - 3, LightPage::page());
    }
};

// Both scroll bars are off and the field cannot be edited, so text taller than the fixed height is
// cut off and cannot be scrolled into view.
QPlainTextEdit *readOnlyField(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *field = new QPlainTextEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setGeometry(geometry);
    field->setReadOnly(true);
    field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LightPage::setOnView(field);
    return field;
}

} // namespace

ExampleWD::ExampleWD(const WindowServices &services, QWidget *beside)
    : QWidget(beside, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::WindowMinimizeButtonHint),
      ProgramWindow(this, services)
{
    setObjectName(QStringLiteral("ExampleWD"));
    // Qt deletes the window after it closes, so no pointer to it may be used after closed() has
    // been handled.
    setAttribute(Qt::WA_DeleteOnClose);
    // No title of its own: the desktop shows the program's name.
    setWindowTitle(QString());
    setFixedSize(kWidth, kHeight);
    CreateControls();
    FittedTexts::keepFitted(this);

    // Beside the new-entry window, unless a stored place shows on a screen.
    if (beside) {
        const QRect owner = beside->geometry();
        // With the owner at x 100 and 520 wide, the window opens at x 624 (100 + 520 + 4), level
        // with the owner's top.
        setGeometry(owner.left() + owner.width() + kGap, owner.top(), kWidth, kHeight);
    }
    // This comes after the default place so that a stored frame, when there is one, replaces it.
    restoreFrame(Settings::Frame::NewEntryExample);
    QWidget::show();
}

void ExampleWD::CreateControls()
{
    Sfondo = new Panel(this);
    Sfondo->setObjectName(QStringLiteral("Sfondo"));
    // The panel spans x 12 to 288 and y 46 to 425, leaving margins of 12 and 20 pixels in the 300
    // by 445 window. Every field (x 25 to 275) lies inside its white area.
    Sfondo->setGeometry(12, 46, 276, 379);
    Sfondo->setFocusPolicy(Qt::NoFocus);

    // From top to bottom the fields are headword (y 94 to 153), translation (197 to 325) and keys
    // (372 to 411), each under its label at y 62, 165 and 339.
    WordTranslate = readOnlyField(this, "WordTranslate", QRect(25, 197, 250, 128));
    WordtoTranslate = readOnlyField(this, "WordtoTranslate", QRect(25, 94, 250, 59));
    Keys = readOnlyField(this, "Keys", QRect(25, 372, 250, 39));

    const EntryForm::Captions captions = EntryForm::captions(EntryForm::editionCode(services_.edition));
    // The window's own font is copied here, so the title's bold version changes nothing else.
    const QFont system = font();
    KeysLabel = FormWidgets::label(this, QRect(26, 339, 250, 20), Locales::kNewModifyEntryWDKeysLabel(), system,
                                   FormWidgets::kExampleGrey);
    KeysLabel->setObjectName(QStringLiteral("KeysLabel"));
    WordTranslateLabel = FormWidgets::label(this, QRect(26, 165, 250, 20), captions.translation, system,
                                            FormWidgets::kExampleGrey);
    WordTranslateLabel->setObjectName(QStringLiteral("WordTranslateLabel"));
    WordtoTranslateLabel = FormWidgets::label(this, QRect(26, 62, 250, 20), captions.headword, system,
                                              FormWidgets::kExampleGrey);
    WordtoTranslateLabel->setObjectName(QStringLiteral("WordtoTranslateLabel"));
    // Those three stand on the white panel, whatever the window's own page.
    for (QLabel *onPanel : {KeysLabel, WordTranslateLabel, WordtoTranslateLabel})
        LightPage::setOnWindow(onPanel);
    QFont bold = system;
    bold.setBold(true);
    TitleLabel = FormWidgets::label(this, QRect(14, 14, 256, 20), Locales::kNewEntryWDexampleBTNCaption(), bold,
                                    FormWidgets::kExampleGrey);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
}

void ExampleWD::setEntry(const QString &headword, const QString &translation, const QString &keys)
{
    WordtoTranslate->setPlainText(EntryForm::toFieldText(headword));
    WordTranslate->setPlainText(EntryForm::toFieldText(translation));
    Keys->setPlainText(EntryForm::toFieldText(keys));
}

void ExampleWD::closeEvent(QCloseEvent *event)
{
    // The place is stored before the base handling and before closed is emitted, so whatever
    // reacts to the signal finds the frame already saved.
    storeFrame(Settings::Frame::NewEntryExample);
    QWidget::closeEvent(event);
    emit closed();
}
