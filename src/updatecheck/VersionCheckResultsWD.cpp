/*
 * Builds the modal update dialog. The constructor sets up the fixed-size window, creates the
 * buttons, title, text and icon, fills them from the record and keeps the texts fitted. A
 * repeating timer steps the icon through updatewindow::nextIcon, and showIcon is the one place
 * that records and draws the current picture. Download opens the address only when downloadAddress
 * accepts it and then accepts the dialog. Later rejects it, and Disable Checking emits its signal
 * before rejecting.
 */
#include "updatecheck/VersionCheckResultsWD.h"

#include "platform/gui/SystemServices.h"
#include "resources/Locales.h"
#include "resources/ResourceItems.h"
#include "windowbase/FittedTexts.h"
#include "windowbase/LightPage.h"
#include "windowbase/WindowControls.h"

#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

VersionCheckResultsWD::VersionCheckResultsWD(const WindowServices &services, const QString &url,
                                             const QString &title, const QString &text)
    : ProgramWindow(this, services)
{
    setObjectName(QStringLiteral("VersionCheckResultsWD"));
    // Pointers held to the window or to its controls dangle once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    // UpdateLABEL and UpdateTEXT exist only after CreateControls, so their texts are set after it.
    UpdateLABEL->setText(title);
    UpdateTEXT->setPlainText(updatewindow::normalizeLineBreaks(text));
    updateURL_ = url;
    // A long title, or a larger desktop font, grows the title's label and
    // the window.
    FittedTexts::keepFitted(this);
}

void VersionCheckResultsWD::Layout()
{
    // A movable modal dialog of a fixed size with close and minimize
    // boxes, white, without a title.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    // The controls are placed for this size: the text area ends at y 287 and the button row starts
    // at 306. FittedTexts keeps the size fixed when it later grows the height.
    setFixedSize(505, 348);
    setModal(true);
    LightPage::setOnWindow(this);
    setAutoFillBackground(true);
}

void VersionCheckResultsWD::CreateControls()
{
    // kDisableButtonWidth is only the starting width; VersChecResWDdisableBTN_Open then sets the
    // width for the current language.
    VersChecResWDdisableBTN = WindowControls::pushButton(this, "VersChecResWDdisableBTN", Locales::kVersChecResWDdisableBTN(),
                                         QRect(20, 306, updatewindow::kDisableButtonWidth, 20));
    connect(VersChecResWDdisableBTN, &QPushButton::clicked, this, &VersionCheckResultsWD::VersChecResWDdisableBTN_Action);
    VersChecResWDdisableBTN_Open();

    // Esc closes a dialog as Later does.
    VersChecResWDcancBTN = WindowControls::pushButton(this, "VersChecResWDcancBTN", Locales::kVersChecResWDcancBTN(),
                                      QRect(273, 306, 100, 20));
    connect(VersChecResWDcancBTN, &QPushButton::clicked, this, &VersionCheckResultsWD::VersChecResWDcancBTN_Action);

    VersChecResWDokBTN = WindowControls::pushButton(this, "VersChecResWDokBTN", Locales::kVersChecResWDokBTN(),
                                    QRect(385, 306, 100, 20));
    // setDefault lets Return trigger Download.
    VersChecResWDokBTN->setDefault(true);
    connect(VersChecResWDokBTN, &QPushButton::clicked, this, &VersionCheckResultsWD::VersChecResWDokBTN_Action);

    UpdateLABEL = new QLabel(this);
    UpdateLABEL->setObjectName(QStringLiteral("UpdateLABEL"));
    // The title sits 6 pixels right of the 70-pixel icon at x 20 and ends at x 485, like the text
    // area below it.
    UpdateLABEL->setGeometry(96, 35, 389, 56);
    QFont bold = UpdateLABEL->font();
    bold.setPixelSize(14);
    bold.setBold(true);
    UpdateLABEL->setFont(bold);
    UpdateLABEL->setWordWrap(true);
    UpdateLABEL->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text, so any markup in the versions file's title shows as typed.
    UpdateLABEL->setTextFormat(Qt::PlainText);

    UpdateTEXT = new QPlainTextEdit(this);
    UpdateTEXT->setObjectName(QStringLiteral("UpdateTEXT"));
    UpdateTEXT->setGeometry(20, 97, 465, 190);
    UpdateTEXT->setReadOnly(true);
    UpdateTEXT->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    UpdateTEXT->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UpdateTEXT->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // ClickFocus keeps the read-only text out of the Tab order while it can still be selected with
    // the mouse.
    UpdateTEXT->setFocusPolicy(Qt::ClickFocus);

    Canvas1 = new QLabel(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(20, 15, 70, 70);
    Canvas1->setFocusPolicy(Qt::NoFocus);
    Canvas1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The application picture is prepared and shown here, before the timer's first tick replaces
    // it.
    Canvas1_Open();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The timer is a child of the window and is destroyed with it.
    Timer1->setInterval(updatewindow::kIconPeriodMs);
    connect(Timer1, &QTimer::timeout, this, &VersionCheckResultsWD::Timer1_Action);
    Timer1->start();

    // Without this, focus could start on Disable Checking, the first control created.
    VersChecResWDokBTN->setFocus();
}

void VersionCheckResultsWD::VersChecResWDdisableBTN_Open()
{
    // Only the width changes; the height stays the 20 pixels given at creation.
    VersChecResWDdisableBTN->resize(updatewindow::disableButtonWidth(Locales::kLangCurrent()),
                                    VersChecResWDdisableBTN->height());
}

void VersionCheckResultsWD::Canvas1_Open()
{
    // Every edition shows the English-Italian application icon here, not
    // its own.
    applicationIcon_ = ResourceItems::maskedCopy(ResourceItems::Icona_Italiano(), ResourceItems::AppIconMask());
    // showIcon reads applicationIcon_, so the copy has to be made before this call.
    showIcon(updatewindow::Icon::Application);
}

void VersionCheckResultsWD::Timer1_Action()
{
    // Each tick asks nextIcon for the picture after icon_, and showIcon stores it, so the sequence
    // continues from whatever is shown.
    showIcon(updatewindow::nextIcon(icon_));
}

void VersionCheckResultsWD::showIcon(updatewindow::Icon icon)
{
    icon_ = icon;
    QImage picture;
    switch (icon) {
    case updatewindow::Icon::Application: picture = applicationIcon_; break;
    // UpdateIcon1 and UpdateIcon2 return pointers, which are dereferenced here.
    case updatewindow::Icon::Update1: picture = *ResourceItems::UpdateIcon1(); break;
    case updatewindow::Icon::Update2: picture = *ResourceItems::UpdateIcon2(); break;
    }
    Canvas1->setPixmap(QPixmap::fromImage(picture));
}

void VersionCheckResultsWD::VersChecResWDokBTN_Action()
{
    // Only a web address goes to the browser.
    if (const std::optional<QUrl> address = updatewindow::downloadAddress(updateURL_))
        system().openUrl(*address);
    // The dialog is accepted whether or not an address was opened, so a rejected address still
    // closes it like Download, just without a browser.
    accept();
}

void VersionCheckResultsWD::VersChecResWDcancBTN_Action()
{
    reject();
}

void VersionCheckResultsWD::VersChecResWDdisableBTN_Action()
{
    // reject() emits finished, so receivers of this signal run before those of finished when both
    // are connected directly.
    emit disableCheckingRequested();
    reject();
}
