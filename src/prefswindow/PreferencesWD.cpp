/*
 * The preferences dialog's widgets and what they do, while the decisions (rows, selections, slider
 * values, tick marks, status lines and what OK stores) come from the preferences namespace
 * functions. The constructor builds a toolbar over a fixed-size content area: a stacked widget of
 * three pages above Restore, Cancel and OK. It then loads the stored settings and opens the stored
 * page. fontRows_ stays empty until the General page is first shown, and speechLoaded_ stays false
 * until voices fill the list; OK reads both to leave a page's choices unset when that page was
 * never filled, so the stored values stay. Update check signals are filtered by origin, so only
 * the check that Check Now started makes the page busy or reaches its status line.
 */
#include "prefswindow/PreferencesWD.h"

#include "platform/gui/SpeechSynthesizer.h"
#include "platform/gui/SystemServices.h"
#include "prefs/PrefKeys.h"
#include "prefs/Settings.h"
#include "prefs/TarvexPrefs.h"
#include "prefswindow/PopupRows.h"
#include "prefswindow/PreferencesChoices.h"
#include "resources/AppTypeConst.h"
#include "resources/Locales.h"
#include "resources/ResourceItems.h"
#include "updatecheck/UpdateChecker.h"
#include "windowbase/FittedTexts.h"
#include "windowbase/WindowControls.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The content area below the toolbar.
constexpr int kContentWidth = 643;
constexpr int kContentHeight = 313;

// Sizes in pixels of the system font, its small variant and the font of the
// voice list and the preview.
constexpr int kSystemFontSize = 13;
constexpr int kSmallFontSize = 11;
constexpr int kListFontSize = 12;

// The preview's sunken frame and the text over it, as designed.
constexpr QRect kPreviewFrame(152, 114, 239, 30);
// One pixel taller than the frame at the same origin; UpdateTextPreview grows both rectangles by
// the same margins, so the text stays centred on the frame.
constexpr QRect kPreviewText(152, 114, 239, 31);

// Returns a copy of base with the pixel size set. Callers pass a widget's own font and set the
// result back, so the widget keeps its other font attributes.
QFont sizedFont(const QFont &base, int pixels)
{
    QFont font = base;
    font.setPixelSize(pixels);
    return font;
}

// The label belongs to parent and sits at the absolute frame given. It is aligned top-left;
// callers that need another alignment set it afterwards, as the General page's accelerator labels
// do.
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &caption, const QRect &frame, int pixels)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(frame);
    label->setFont(sizedFont(label->font(), pixels));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The tick marks under the speed slider, in the dark bevel colour.
class SpeedNotches : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Positions are worked out again on each paint from the current width. At the designed 230
    // pixels the ticks run from 7 to 223 in steps of 18 ((230 - 14) / 12). Each tick is a vertical
    // line the widget's full height.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Dark));
        for (const int x : preferences::tickPositions(width()))
            painter.drawLine(x, 0, x, height());
    }
};

} // namespace

// The order of the calls matters. Event_Open ends in setPage, which indexes toolbarItems_ (filled
// by PrefToolbar_Open) and reads controls that CreateControls makes. WA_DeleteOnClose destroys the
// window when it closes, so the next opening builds it again from the settings.
PreferencesWD::PreferencesWD(const WindowServices &services, const PreferencesServices &preferences)
    : ProgramWindow(this, services), preferences_(preferences)
{
    setObjectName(QStringLiteral("PreferencesWD"));
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
    PrefToolbar_Open();
    Event_Open();
}

PreferencesWD::~PreferencesWD()
{
    // Drops a running check that this window started. abortCheck looks at isRunning and the origin
    // first, so a check started elsewhere runs on.
    abortCheck();
}

void PreferencesWD::Layout()
{
    setWindowTitle(Locales::kPreferencesWDTitle());
    // A movable dialog of a fixed size with close and minimize boxes; Edit
    // > Preferences runs it modally.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
}

void PreferencesWD::CreateControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // SetFixedSize gives the dialog exactly the toolbar plus the 643 by 313 content and keeps it
    // from being resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    PrefToolbar = new QToolBar(this);
    PrefToolbar->setObjectName(QStringLiteral("PrefToolbar"));
    PrefToolbar->setMovable(false);
    PrefToolbar->setFloatable(false);
    PrefToolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    PrefToolbar->setIconSize(QSize(32, 32));
    layout->addWidget(PrefToolbar);

    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    content->setFixedSize(kContentWidth, kContentHeight);
    layout->addWidget(content);

    Panel = new QStackedWidget(content);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setGeometry(0, 0, 642, 250);
    QWidget *pages[3];
    // The pages are added in index order, so stack indexes 0, 1 and 2 match the General, Speech
    // and Update values that setPage and page() use.
    for (int i = 0; i < 3; ++i) {
        pages[i] = new QWidget;
        pages[i]->setObjectName(QStringLiteral("page%1").arg(i));
        Panel->addWidget(pages[i]);
    }

    RestoreButton = WindowControls::pushButton(content, "RestoreButton", Locales::kVersChecResWDrestoreBTN(), QRect(20, 273, 190, 20));
    // The language-dependent width replaces the designed 190 pixels; the height stays.
    RestoreButton->resize(preferences::restoreButtonWidth(Locales::kLangCurrent()), RestoreButton->height());
    connect(RestoreButton, &QPushButton::clicked, this, &PreferencesWD::RestoreButton_Action);

    CancelBTN = WindowControls::pushButton(content, "CancelBTN", Locales::kPrefWDCancelBTN(), QRect(440, 273, 90, 20));
    connect(CancelBTN, &QPushButton::clicked, this, &PreferencesWD::CancelBTN_Action);

    SaveBTN = WindowControls::pushButton(content, "SaveBTN", Locales::kPrefWDSaveBTN(), QRect(542, 273, 80, 20));
    // Return presses OK.
    SaveBTN->setDefault(true);
    connect(SaveBTN, &QPushButton::clicked, this, &PreferencesWD::SaveBTN_Action);

    Separator1 = new QFrame(content);
    Separator1->setObjectName(QStringLiteral("Separator1"));
    Separator1->setGeometry(5, 257, 632, 4);
    Separator1->setFrameShape(QFrame::HLine);
    Separator1->setFrameShadow(QFrame::Sunken);

    // Sized before the pages are built, because createSpeechPage and createUpdatePage assign
    // text[0], text[1] and text[2] by index.
    text.resize(3);
    createUpdatePage(pages[preferences::Update]);
    createSpeechPage(pages[preferences::Speech]);
    createGeneralPage(pages[preferences::General]);
    FittedTexts::keepFitted(content);
    SaveBTN->setFocus();
}

void PreferencesWD::createGeneralPage(QWidget *page)
{
    FontsPOPUP = new QComboBox(page);
    FontsPOPUP->setObjectName(QStringLiteral("FontsPOPUP"));
    FontsPOPUP->setGeometry(273, 34, 131, 19);
    // Panel_Change blocks this signal while it fills the popup, so the preview is drawn once,
    // after the font and the size are both set.
    connect(FontsPOPUP, &QComboBox::currentIndexChanged, this, &PreferencesWD::UpdateTextPreview);

    SizePOPUP = new QComboBox(page);
    SizePOPUP->setObjectName(QStringLiteral("SizePOPUP"));
    SizePOPUP->setGeometry(273, 66, 76, 20);
    SizePOPUP->addItems(preferences::sizeRows());
    // On an empty popup, addItems selects the first row; -1 clears that, so no size is chosen
    // until Panel_Change selects the stored one. The signal is connected only afterwards, so this
    // sends nothing to the preview.
    SizePOPUP->setCurrentIndex(-1);
    connect(SizePOPUP, &QComboBox::currentIndexChanged, this, &PreferencesWD::UpdateTextPreview);

    // A sunken frame of the window's own colour behind the preview.
    PreviewRECT = new QFrame(page);
    PreviewRECT->setObjectName(QStringLiteral("PreviewRECT"));
    PreviewRECT->setGeometry(kPreviewFrame);
    PreviewRECT->setFrameShape(QFrame::Panel);
    PreviewRECT->setFrameShadow(QFrame::Sunken);
    PreviewRECT->setLineWidth(1);

    PreviewTEXT = new QLabel(page);
    PreviewTEXT->setObjectName(QStringLiteral("PreviewTEXT"));
    PreviewTEXT->setGeometry(kPreviewText);
    PreviewTEXT->setAlignment(Qt::AlignCenter);
    PreviewTEXT->setTextFormat(Qt::PlainText);
    PreviewTEXT->setFont(sizedFont(PreviewTEXT->font(), kListFontSize));
    // A sample of the chosen font, which grows its frame itself.
    FittedTexts::leaveAsIs(PreviewTEXT);

    // Their accelerator keys give the focus to the popups beside them.
    const QString labels[] = {Locales::kPrefWDShowTextAsTEXT(), Locales::kPrefWDShowTextSizeTEXT()};
    QComboBox *const buddies[] = {FontsPOPUP, SizePOPUP};
    const QRect frames[] = {QRect(110, 33, 149, 21), QRect(110, 66, 149, 20)};
    for (int i = 0; i < 2; ++i) {
        QLabel *label = makeLabel(page, QStringLiteral("AccKeyTEXT%1").arg(i), labels[i], frames[i], kSystemFontSize);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(buddies[i]);
        AccKeyTEXT << label;
    }
}

void PreferencesWD::createSpeechPage(QWidget *page)
{
    // The list stays empty until LoadInitialSpeechPref finds speech and a channel rate.
    SpeechVoicesLIST = new QListWidget(page);
    SpeechVoicesLIST->setObjectName(QStringLiteral("SpeechVoicesLIST"));
    SpeechVoicesLIST->setGeometry(67, 40, 239, 143);
    SpeechVoicesLIST->setSelectionMode(QAbstractItemView::SingleSelection);
    SpeechVoicesLIST->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SpeechVoicesLIST->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SpeechVoicesLIST->setFont(sizedFont(SpeechVoicesLIST->font(), kListFontSize));
    // Try is enabled only while a voice is selected, so TryBTN_Action always finds a row once the
    // button can be pressed.
    connect(SpeechVoicesLIST, &QListWidget::itemSelectionChanged, this, &PreferencesWD::updateTryButton);

    text[1] = makeLabel(page, QStringLiteral("text1"), Locales::kPrefWDVoiceLABEL(), QRect(67, 17, 239, 20),
                        kSmallFontSize);

    SpeechSpeedSLIDE = new QSlider(Qt::Horizontal, page);
    SpeechSpeedSLIDE->setObjectName(QStringLiteral("SpeechSpeedSLIDE"));
    SpeechSpeedSLIDE->setGeometry(321, 117, 230, 16);
    SpeechSpeedSLIDE->setRange(preferences::kSlowestRate, preferences::kFastestRate);
    SpeechSpeedSLIDE->setValue(preferences::kInitialRate);
    SpeechSpeedSLIDE->setSingleStep(1);
    SpeechSpeedSLIDE->setPageStep(preferences::kRatePageStep);

    text[0] = makeLabel(page, QStringLiteral("text0"), Locales::kPrefWDSpeedLABEL(), QRect(321, 85, 230, 20),
                        kSmallFontSize);

    SpeechSpeedNOTCH = new SpeedNotches(page);
    SpeechSpeedNOTCH->setObjectName(QStringLiteral("SpeechSpeedNOTCH"));
    // Shares the slider's x and width (321, 230), so the ticks line up under the slider's range.
    SpeechSpeedNOTCH->setGeometry(321, 141, 230, 8);
    SpeechSpeedNOTCH->setFocusPolicy(Qt::NoFocus);

    TryBTN = WindowControls::pushButton(page, "TryBTN", Locales::kPrefWDTryBTN(), QRect(466, 161, 85, 22));
    TryBTN->setFont(sizedFont(TryBTN->font(), kSmallFontSize));
    TryBTN->setFocusPolicy(Qt::NoFocus);
    TryBTN->setEnabled(false);
    connect(TryBTN, &QPushButton::clicked, this, &PreferencesWD::TryBTN_Action);
}

void PreferencesWD::createUpdatePage(QWidget *page)
{
    CheckBTN = WindowControls::pushButton(page, "CheckBTN", Locales::kPrefWDCheckBTN(), QRect(128, 141, 153, 29));
    CheckBTN->setFocusPolicy(Qt::NoFocus);
    connect(CheckBTN, &QPushButton::clicked, this, &PreferencesWD::CheckBTN_Action);

    // Empty until Event_Open calls RefreshControls.
    LastCheckTEXT = makeLabel(page, QStringLiteral("LastCheckTEXT"), QString(), QRect(300, 141, 210, 51),
                              kSmallFontSize);
    LastCheckTEXT->setWordWrap(true);

    ChasingArrows1 = WindowControls::busyIndicator(page, "ChasingArrows1", QRect(265, 182, 16, 16));

    AllowCHK = new QCheckBox(Locales::kPrefWDAllowCHK(), page);
    AllowCHK->setObjectName(QStringLiteral("AllowCHK"));
    AllowCHK->setGeometry(128, 28, 304, 20);

    text[2] = makeLabel(page, QStringLiteral("text2"), Locales::kPrefWDDescriptTEXT(), QRect(149, 56, 356, 73),
                        kSmallFontSize);
    text[2]->setWordWrap(true);

    // Check Now waits while any check runs; the page is busy, and the
    // outcomes reach it, only for the check that it started.
    if (UpdateChecker *check = preferences_.updateCheck) {
        const auto ours = [](UpdateChecker::Origin origin) { return origin == UpdateChecker::Origin::Preferences; };
        connect(check, &UpdateChecker::started, this, [this, ours](UpdateChecker::Origin origin) {
            if (ours(origin))
                setChecking(true);
            // Runs for checks of every origin because enableCheckButton reads isRunning: a check
            // started elsewhere disables Check Now, and its end enables the button again.
            enableCheckButton();
        });
        connect(check, &UpdateChecker::finished, this, [this, ours](UpdateChecker::Origin origin) {
            if (ours(origin))
                setChecking(false);
            enableCheckButton();
        });
        // setChecking(false) for a failed check happens inside UpdateCheck_CallError, together
        // with the beep and the outcome line.
        connect(check, &UpdateChecker::failed, this, [this, ours](UpdateChecker::Origin origin, int code) {
            if (ours(origin))
                UpdateCheck_CallError(code);
        });
        connect(check, &UpdateChecker::updateAvailable, this, [this, ours](UpdateChecker::Origin origin) {
            if (ours(origin))
                UpdateCheck_CallUpdateAvailable();
        });
    }
    // Covers a check that was already running when the window opened, and the case with no
    // checker, where isRunning is never asked.
    enableCheckButton();
}

void PreferencesWD::PrefToolbar_Open()
{
    const WindowControls::ToolbarItem items[] = {
        {"General", Locales::kPrefWDTextOptionsGRP(), ResourceItems::PrefsGeneralIcon, ResourceItems::PrefsGeneralMask},
        {"Speech", Locales::kPrefWDSpeechGRP(), ResourceItems::SpeakerPict, ResourceItems::SpeakerMask},
        {"Update", Locales::kPrefWDVersionGRP(), ResourceItems::UpdatePrefIcon, ResourceItems::UpdatePrefMask},
    };
    // One button is pushed at a time: the one of the page shown.
    auto *group = new QActionGroup(this);
    group->setExclusive(true);
    // The items are indexed by page, so toolbarItems_ holds the actions in page order, as setPage
    // needs. Each lambda captures its own page number.
    for (int page = 0; page < 3; ++page) {
        QAction *action = WindowControls::addToolbarItem(PrefToolbar, items[page]);
        action->setCheckable(true);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, page] { PrefToolbar_Action(page); });
        toolbarItems_ << action;
    }
}

void PreferencesWD::Event_Open()
{
    // With an edition, the title set in Layout is replaced by one that carries the application's
    // name.
    if (services().edition)
        setWindowTitle(services().edition->addAppName(Locales::kPreferencesWDTitle()));
    // This may return early when speech is not ready yet. The ready connection below then retries,
    // and speechLoaded_ keeps a later ready signal from filling the list again.
    LoadInitialSpeechPref();
    // Speech that becomes ready while the window is open fills its page.
    if (platform::SpeechSynthesizer *speech = services().speech)
        connect(speech, &platform::SpeechSynthesizer::ready, this, [this] {
            if (!speechLoaded_)
                LoadInitialSpeechPref();
        });
    const Settings &settings = services().settings;
    AllowCHK->setChecked(settings.autoCheckForUpdates());
    RefreshControls();
    // openingPage holds the stored number to the three pages: for example, a stored 7 opens
    // General. Opening on General fills the font list.
    setPage(preferences::openingPage(settings.lastPanel()));
}

void PreferencesWD::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        RefreshControls();
    QDialog::changeEvent(event);
}

void PreferencesWD::keyPressEvent(QKeyEvent *event)
{
    // Escape presses Cancel, which a running check disables.
    if (event->key() == Qt::Key_Escape && !CancelBTN->isEnabled()) {
        // Accepting the event keeps QDialog from handling the key, which would otherwise reject
        // the dialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PreferencesWD::done(int result)
{
    // Every way of ending the dialog passes through here, so this window's own check is dropped
    // before the dialog closes.
    abortCheck();
    QDialog::done(result);
}

void PreferencesWD::showPage(int page)
{
    // A page number outside the three opens General.
    setPage(preferences::openingPage(page));
    show();
    raise();
    activateWindow();
}

int PreferencesWD::page() const
{
    return Panel->currentIndex();
}

void PreferencesWD::setPage(int page)
{
    // page must be 0 to 2, because toolbarItems_.at expects a valid index. Callers pass either an
    // openingPage result or a toolbar index.
    Panel->setCurrentIndex(page);
    // In the exclusive action group, checking this action unchecks the others.
    toolbarItems_.at(page)->setChecked(true);
    Panel_Change();
}

void PreferencesWD::PrefToolbar_Action(int page)
{
    RestoreButton->setText(Locales::kVersChecResWDrestoreBTN());
    setPage(page);
}

// --- General page --------------------------------------------------------------

void PreferencesWD::Panel_Change()
{
    // The font list is filled once, the first time the page is shown.
    if (page() != preferences::General || !fontRows_.isEmpty())
        return;
    // The installedFonts service, when it is set, replaces Qt's list. fontRows gives a family that
    // Qt lists once per foundry a single row by its own name, sorted byte-wise.
    fontRows_ = preferences::fontRows(preferences_.installedFonts ? preferences_.installedFonts()
                                                                  : QFontDatabase::families());
    const Settings &settings = services().settings;
    {
        // Both blockers go out of scope before UpdateTextPreview, so the preview is drawn once
        // with both popups set.
        const QSignalBlocker blockFonts(FontsPOPUP);
        const QSignalBlocker blockSizes(SizePOPUP);
        FontsPOPUP->addItems(fontRows_);
        // Falls back to Baskerville's row, then to -1, which selects no font; OK then keeps the
        // stored font.
        FontsPOPUP->setCurrentIndex(preferences::fontRow(fontRows_, settings.resultsFont()));
        // A stored size that has no row gives -1, so no size is chosen and OK keeps the stored
        // size.
        SizePOPUP->setCurrentIndex(preferences::sizeRow(settings.resultsSize()));
    }
    UpdateTextPreview();
}

void PreferencesWD::UpdateTextPreview()
{
    // The chosen font's name written in that font at the chosen size; the
    // label's own size when no size is chosen.
    QFont font = PreviewTEXT->font();
    font.setFamily(FontsPOPUP->currentText());
    // Any value that is not positive, as when no size is chosen, falls back to the 12-pixel list
    // size below.
    const int size = Globals::CInt(SizePOPUP->currentText());
    font.setPixelSize(size > 0 ? size : kListFontSize);
    PreviewTEXT->setFont(font);
    PreviewTEXT->setText(PreviewTEXT->font().family());
    // Lines higher than the frame within its border lines (36 pixels need
    // about 42) grow the preview around its middle instead of being cut.
    const int grow = std::max(0, QFontMetrics(font).height() + 2 - kPreviewFrame.height());
    const QMargins around(0, grow / 2, 0, grow - grow / 2);
    PreviewRECT->setGeometry(kPreviewFrame.marginsAdded(around));
    PreviewTEXT->setGeometry(kPreviewText.marginsAdded(around));
}

// --- Speech page ---------------------------------------------------------------

void PreferencesWD::LoadInitialSpeechPref()
{
    // Without speech (no synthesizer, or the main window has no channel)
    // the list stays empty and the slider keeps its initial rate.
    platform::SpeechSynthesizer *speech = services().speech;
    const std::optional<double> rate = preferences_.speechRate ? preferences_.speechRate() : std::nullopt;
    if (!speech || !speech->available() || !rate)
        return;
    // Set before the list is filled. From here on OK stores the voice and the rate, and the ready
    // handler no longer reloads.
    speechLoaded_ = true;
    SpeechVoicesLIST->clear();
    // The synthesizer numbers voices from 1, so row r holds voice r + 1, and the stored index and
    // OK use the same numbering.
    for (int number = 1; number <= speech->voiceCount(); ++number)
        SpeechVoicesLIST->addItem(speech->voiceName(number));
    // The stored voice, shown first; none for a number that names no voice.
    const int row = services().settings.voiceIndex() - 1;
    if (QListWidgetItem *item = row >= 0 ? SpeechVoicesLIST->item(row) : nullptr) {
        SpeechVoicesLIST->setCurrentItem(item);
        SpeechVoicesLIST->scrollToItem(item, QAbstractItemView::PositionAtTop);
    }
    // The rate in force, not the stored one.
    SpeechSpeedSLIDE->setValue(preferences::sliderValue(*rate));
    // Also called directly, so Try's state follows the selection even when no voice was selected
    // above.
    updateTryButton();
}

int PreferencesWD::selectedVoiceRow() const
{
    const QList<QListWidgetItem *> selected = SpeechVoicesLIST->selectedItems();
    // The list allows a single selection, so the first selected item is the only one.
    return selected.isEmpty() ? -1 : SpeechVoicesLIST->row(selected.first());
}

void PreferencesWD::updateTryButton()
{
    TryBTN->setEnabled(selectedVoiceRow() >= 0);
}

void PreferencesWD::TryBTN_Action()
{
    const int row = selectedVoiceRow();
    if (row < 0)
        return;
    platform::SpeechSynthesizer *speech = services().speech;
    // The channel of the try before goes.
    TestVoice = speech ? speech->newChannel(row + 1) : nullptr;
    // Kept only as an identity: showTryFailure compares it with TestVoice and never dereferences
    // it, so a report from a channel that a newer Try has replaced is ignored.
    const platform::SpeechChannel *tried = TestVoice.get();
    if (!TestVoice) {
        // Here both tried and TestVoice are null, so the comparison in showTryFailure matches and
        // the failure is shown.
        showTryFailure(tried);
        return;
    }
    // The slider's value is used as the rate even when OK has never stored it.
    TestVoice->setRate(SpeechSpeedSLIDE->value());
    // A failure reported later comes from inside the channel: the channel
    // goes once that report has returned.
    TestVoice->setFailureHandler([this, tried] {
        QMetaObject::invokeMethod(this, [this, tried] { showTryFailure(tried); }, Qt::QueuedConnection);
    });
    // A false return is an immediate failure. It is reported at once rather than through the
    // handler.
    if (!TestVoice->speak(preferences::trySentence(SpeechVoicesLIST->item(row)->text())))
        showTryFailure(tried);
}

void PreferencesWD::showTryFailure(const platform::SpeechChannel *channel)
{
    // Only the latest try is reported.
    if (TestVoice.get() != channel)
        return;
    // Reset before the message, so tryVoice() answers none after a failed try.
    TestVoice.reset();
    platform::MessageRequest request;
    request.message = Locales::kMainWindowSpeakErrorTEXT();
    request.icon = platform::AlertType::Stop;
    system().showMessage(request);
}

// --- Updates page --------------------------------------------------------------

void PreferencesWD::RefreshControls()
{
    // QLocale() is the application's default locale, whose short formats give the time and date.
    LastCheckTEXT->setText(preferences::statusLine(services().settings.lastUpdateCheck(), QLocale()));
}

void PreferencesWD::setChecking(bool checking)
{
    // With OK and Cancel disabled, and Escape swallowed by keyPressEvent, the choices cannot be
    // stored or dropped midway through the check.
    for (QWidget *control : {static_cast<QWidget *>(AllowCHK), static_cast<QWidget *>(SaveBTN),
                             static_cast<QWidget *>(CancelBTN)})
        control->setEnabled(!checking);
    ChasingArrows1->setVisible(checking);
    enableCheckButton();
}

void PreferencesWD::enableCheckButton()
{
    // Enabled when there is no checker or no check is running. CheckBTN_Action checks the same
    // conditions again.
    CheckBTN->setEnabled(!(preferences_.updateCheck && preferences_.updateCheck->isRunning()));
}

void PreferencesWD::CheckBTN_Action()
{
    UpdateChecker *check = preferences_.updateCheck;
    if (!check || check->isRunning())
        return;
    // The Preferences origin is what the signal filters in createUpdatePage recognise as this
    // window's own check.
    check->start(UpdateChecker::Origin::Preferences, Locales::kLangCurrent());
}

void PreferencesWD::UpdateCheck_CallError(int code)
{
    setChecking(false);
    system().beep();
    // The outcome stays until the window next becomes active, when RefreshControls writes the
    // stored date again.
    LastCheckTEXT->setText(preferences::outcomeLine(code));
}

void PreferencesWD::UpdateCheck_CallUpdateAvailable()
{
    // The update window opens from the event loop, after this; the check
    // ends when that window closes, and Check Now waits until then.
    setChecking(false);
}

void PreferencesWD::abortCheck()
{
    // A check whose outcome has arrived is not ended (abort does nothing).
    UpdateChecker *check = preferences_.updateCheck;
    // The origin test keeps the closing window from ending a check that something else started.
    if (check && check->isRunning() && check->origin() == UpdateChecker::Origin::Preferences)
        check->abort();
}

// --- The buttons below the pages ---------------------------------------------

void PreferencesWD::RestoreButton_Action()
{
    // Only the controls of the shown page change, and nothing is stored until OK.
    switch (page()) {
    case preferences::General:
        if (preferences_.refreshAppearance)
            preferences_.refreshAppearance();
        // The default font's row falls back like the stored font's. The popups' signals redraw the
        // preview.
        FontsPOPUP->setCurrentIndex(preferences::fontRow(fontRows_, QString::fromLatin1(PrefKeys::kDefaultFont)));
        SizePOPUP->setCurrentIndex(preferences::sizeRow(PrefKeys::kDefaultTextSize));
        // Checks the General toolbar button again. Panel_Change returns at once once the font rows
        // exist.
        setPage(preferences::General);
        break;
    case preferences::Speech:
        // Without voices the list has no first item, and the selection is left as it is.
        if (QListWidgetItem *first = SpeechVoicesLIST->item(0)) {
            SpeechVoicesLIST->setCurrentItem(first);
            SpeechVoicesLIST->scrollToItem(first, QAbstractItemView::PositionAtTop);
        }
        // Without speech this rate is shown but not stored, because OK stores the rate only after
        // speechLoaded_ is set.
        SpeechSpeedSLIDE->setValue(preferences::kInitialRate);
        break;
    case preferences::Update:
        // The timer follows only when OK stores the choice.
        AllowCHK->setChecked(true);
        break;
    default:
        break;
    }
}

void PreferencesWD::CancelBTN_Action()
{
    reject();
}

void PreferencesWD::SaveBTN_Action()
{
    preferences::Choices choices;
    choices.autoCheck = AllowCHK->isChecked();
    // Choices of a page never filled stay empty, so store keeps what is stored for them.
    if (speechLoaded_) {
        if (const int row = selectedVoiceRow(); row >= 0)
            choices.voice = row + 1;
        // Without a change, this is the channel's rate in force that LoadInitialSpeechPref showed,
        // so OK can store a rate the user never touched.
        choices.rate = SpeechSpeedSLIDE->value();
    }
    if (!fontRows_.isEmpty()) {
        if (FontsPOPUP->currentIndex() >= 0)
            choices.font = FontsPOPUP->currentText();
        if (SizePOPUP->currentIndex() >= 0)
            choices.size = Globals::CInt(SizePOPUP->currentText());
    }
    // Stored as LastPanel, so the next opening starts on this page.
    choices.page = page();
    Settings &settings = services().settings;
    preferences::store(settings, choices);
    // A file that cannot be written is told at once, not first at the quit:
    // the choices hold for this run, and the quit tries again.
    if (TarvexPrefs *store = settings.store()) {
        if (const PrefsWriteResult written = store->writeToFile(); !written.ok()) {
            platform::MessageRequest request;
            request.message = Locales::kErrorPrefNotSaved();
            request.explanation = written.message;
            request.icon = platform::AlertType::Stop;   // a failure, as at the quit
            system().showMessage(request);
        }
    }
    // Applied at once, after storing, so the timer follows the value just stored.
    if (preferences_.setAutomaticChecks)
        preferences_.setAutomaticChecks(choices.autoCheck);
    accept();
}
