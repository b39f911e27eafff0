#include "mainwindow/MainWindow.h"

#include "dictionary/LookupQuery.h"
#include "edition/Edition.h"
#include "links/LinkLabel.h"
#include "links/LinksPanelModel.h"
#include "mainwindow/DictionaryChoice.h"
#include "mainwindow/FindFieldWindow.h"
#include "mainwindow/FindInField.h"
#include "mainwindow/MainWindowLayout.h"
#include "mainwindow/PanelLabel.h"
#include "mainwindow/SafePopupMenu.h"
#include "mainwindow/Select_Clicked_Word.h"
#include "mainwindow/SelectAllEditField.h"
#include "mainwindow/SelectDictionariesWD.h"
#include "platform/gui/MenuDispatcher.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/MenuNames.h"
#include "platform/gui/SystemServices.h"
#include "platform/gui/WindowActivation.h"
#include "prefs/PrefKeys.h"
#include "prefs/PrefsIntArray.h"
#include "prefs/Settings.h"
#include "resources/AppTypeConst.h"
#include "resources/GlobalTexts.h"
#include "resources/Locales.h"
#include "resources/ResourceItems.h"
#include "windowbase/FittedTexts.h"
#include "windowbase/WindowControls.h"
#include "windowmenu/IconizeWindow.h"
#include "windowmenu/WindowMenuItem.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <exception>
#include <utility>

namespace {

// Default host of the web and image searches (settings "WebSearchHost" and
// "ImageSearchHost" override it).
constexpr char kDefaultSearchHost[] = "www.google.com";

constexpr int kLinkLabels = links::kLinkSlots;
static_assert(kLinkLabels == MainWindowLayout::kLinkColumns * MainWindowLayout::kLinkRows);

// The texts shown while the Alt (Option) key is held: a dedication in place
// of Edit > Find in Field, and a short story before the find dialog. They
// are the author's own words and stay as they are in every language.
constexpr char kDedication[] = "Per Chiara, che trova sempre tutto";
constexpr char kFindAnecdote[] =
    "Quando ho cominciato questo dizionario cercavo le parole su un vecchio libro "
    "con le pagine piegate. Adesso le trovo qui, ma il libro lo tengo ancora sulla scrivania.";

// The disclosure triangle's look: no frame and no background of its own.
constexpr char kTriangleSheet[] = "QToolButton { border: none; background: transparent; }";

// The size a control needs for a text of this size to show whole in the
// room its style leaves for it: its own, grown by what the room lacks or
// shrunk by what it has to spare.
QSize needed(const QWidget *control, QSize text, const QRect &room)
{
    return control->size() + text - room.size();
}

// A popup shows its rows in its field: the widest of them when `rows` (a
// popup that cuts a row with an ellipsis needs only the height).
QSize neededByPopup(const QComboBox *popup, bool rows)
{
    QStyleOptionComboBox option;
    option.initFrom(popup);
    option.editable = popup->isEditable();
    option.frame = popup->hasFrame();
    const QRect field =
        popup->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, popup);
    int widest = 0;
    for (int row = 0; rows && row < popup->count(); ++row)
        widest = std::max(widest, popup->fontMetrics().horizontalAdvance(popup->itemText(row)));
    return needed(popup, QSize(widest, popup->fontMetrics().height()), field);
}

// A field shows its line one pixel in from the top and the bottom of its
// contents.
QSize neededByField(const QLineEdit *field)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    const QRect contents =
        field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field).adjusted(0, 1, 0, -1);
    return needed(field, QSize(0, field->fontMetrics().height()), contents);
}

QSize neededByButton(const QPushButton *button)
{
    return needed(button, button->fontMetrics().size(Qt::TextShowMnemonic, button->text()),
                  FittedTexts::captionRoom(button));
}

} // namespace

MainWindow::MainWindow(const WindowServices &services, LookupSession &session)
    : ProgramWindow(this, services), windowMenu_(services.windowMenu), session_(session)
{
    setObjectName(QStringLiteral("MainWindow"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("%a"));
    installMenuBar();
    CreateControls();
    fitSearchBar();
    ToolbarDict_Open();
    // The chrome is measured again whenever the toolbar or the menu bar
    // changes.
    ToolbarDict->installEventFilter(this);
    if (QWidget *bar = menuWidget())
        bar->installEventFilter(this);
    measureChrome(true);
    setWindowHeight(MainWindowHeights::openingHeight(chrome_));
    setMinimumWidth(searchBar_.minimumWidth);
    applyMinimumHeight();
    setMaximumSize(32000, 32000);
    AddMenuHandlers();
    // A voice or rate chosen elsewhere (the preferences window) is used
    // from the next Speak on.
    connect(&services_.settings, &Settings::changed, this, [this](const QString &key) {
        if (key == QLatin1String(PrefKeys::kVOICEindex) || key == QLatin1String(PrefKeys::kVOICErate))
            useStoredVoice();
    });
}

MainWindow::~MainWindow()
{
    leaveWindowMenu();
}

// The main window alone is listed in the Window menu. Joining and
// leaving run from window events and the destructor: a failure is
// reported and goes no further.
void MainWindow::joinWindowMenu()
{
    changeWindowMenu(&WindowMenuItem::AddWindowToMenu, "join");
}

void MainWindow::leaveWindowMenu()
{
    changeWindowMenu(&WindowMenuItem::RemoveWindowFromMenu, "leave");
}

void MainWindow::changeWindowMenu(void (WindowMenuItem::*change)(QWidget *), const char *verb)
{
    try {
        if (windowMenu_)
            (windowMenu_.data()->*change)(this);
    } catch (const std::exception &e) {
        qWarning("%s could not %s the Window menu: %s", qPrintable(objectName()), verb, e.what());
    }
}

void MainWindow::setSpeech(platform::SpeechSynthesizer *speech)
{
    // A channel of another synthesizer goes with it.
    if (speech != services_.speech)
        SpeechVoice.reset();
    services_.speech = speech;
    speakItem_->setEnabled(speechAvailable());
}

bool MainWindow::speechAvailable() const
{
    return services_.speech && services_.speech->available();
}

void MainWindow::useStoredVoice()
{
    platform::SpeechSynthesizer *speech = services_.speech;
    std::unique_ptr<platform::SpeechChannel> channel;
    if (speech && speech->available()) {
        const Settings &settings = services_.settings;
        const int stored = settings.voiceIndex();
        // The channel of the stored voice is kept: a new rate makes none.
        if (SpeechVoice && SpeechVoice->voice() == stored)
            channel = std::move(SpeechVoice);
        else
            channel = speech->newChannel(stored);
        // A voice that is no longer installed falls back to the default voice.
        if (!channel)
            channel = speech->newChannel(speech->defaultVoice());
        const double rate = settings.voiceRate();
        if (channel && rate > 0)
            channel->setRate(rate);
    }
    SpeechVoice = std::move(channel);
    speakItem_->setEnabled(speechAvailable());
}

void MainWindow::CreateControls()
{
    using namespace MainWindowLayout;
    const Placement design = place(QSize(kDesignWidth, kDesignHeight), true);
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("content"));
    central->installEventFilter(this);
    setCentralWidget(central);

    controlGROUP = new QWidget(central);
    controlGROUP->setObjectName(QStringLiteral("controlGROUP"));
    controlGROUP->setGeometry(design.group);
    controlGROUP->setFocusPolicy(Qt::NoFocus);
    // Its presses are its handler's (controlGROUP_MouseDown).
    controlGROUP->installEventFilter(this);

    QFont small = font();
    small.setPointSizeF(std::max(7.0, small.pointSizeF() - 2));
    static const char *placeholders[kLinkLabels] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "l", "m", "n"};
    AbbreviationsTEXT.resize(kLinkLabels + 1);
    for (int i = 1; i <= kLinkLabels; ++i) {
        auto *label = new PanelLabel(i, QString::fromLatin1(placeholders[i - 1]), controlGROUP);
        label->setObjectName(QStringLiteral("AbbreviationsTEXT%1").arg(i));
        label->setFont(small);
        label->setGeometry(design.links[std::size_t(i - 1)]);
        AbbreviationsTEXT[i] = label;
    }

    auto *status = new PanelLabel(0, Locales::kMainWDFoundLABEL(), central);
    status->setObjectName(QStringLiteral("AbbreviationsTEXT0"));
    status->setFont(small);
    status->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    status->setGeometry(kStatus);
    AbbreviationsTEXT[0] = status;
    for (PanelLabel *label : std::as_const(AbbreviationsTEXT)) {
        connect(label, &PanelLabel::mouseDown, this, &MainWindow::AbbreviationsTEXT_MouseDown);
        connect(label, &PanelLabel::mouseEnter, this, &MainWindow::AbbreviationsTEXT_MouseEnter);
        connect(label, &PanelLabel::mouseMove, this, &MainWindow::AbbreviationsTEXT_MouseEnter);
        connect(label, &PanelLabel::mouseExit, this, &MainWindow::AbbreviationsTEXT_MouseExit);
    }

    MainFLD = new Select_Clicked_Word(central);
    MainFLD->setObjectName(QStringLiteral("MainFLD"));
    MainFLD->setGeometry(kResults);
    // Sizes of the results text are pixels on the screen.
    QFont results(QStringLiteral("Baskerville"));
    results.setPixelSize(16);
    MainFLD->setFont(results);
    MainFLD->onLink = [this](int entry, Select_Clicked_Word::LinkKind kind) { session_.followLink(entry, kind); };
    MainFLD->onWord = [this](const QString &word) { lookUpWord(word); };

    FindWordFLD = new SelectAllEditField(central);
    FindWordFLD->setObjectName(QStringLiteral("FindWordFLD"));
    FindWordFLD->setGeometry(kSearchField);

    kindOfSearchPOP = new QComboBox(central);
    kindOfSearchPOP->setObjectName(QStringLiteral("kindOfSearchPOP"));
    kindOfSearchPOP->setGeometry(kKindPopup);
    // The rows; adding the first one selects it, which is the default.
    kindOfSearchPOP->addItem(Locales::kMainWDkindOfSearchPOP1());
    kindOfSearchPOP->insertSeparator(LookupQuery::Separator);
    kindOfSearchPOP->addItem(Locales::kMainWDkindOfSearchPOP2());
    kindOfSearchPOP->addItem(Locales::kMainWDkindOfSearchPOP3());
    connect(kindOfSearchPOP, &QComboBox::currentIndexChanged, &session_, &LookupSession::setKindOfSearch);

    chooseDictFilePOP = new SafePopupMenu(central);
    chooseDictFilePOP->setObjectName(QStringLiteral("chooseDictFilePOP"));
    chooseDictFilePOP->setGeometry(kBooksPopup);
    connect(chooseDictFilePOP, &SafePopupMenu::Change, this, &MainWindow::chooseDictFilePOP_Change);

    // The captions of the two popups.
    booksCaption_ = new QLabel(Locales::kMainWDChooseDictFileLABEL(), central);
    booksCaption_->setObjectName(QStringLiteral("text1"));
    booksCaption_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    booksCaption_->setGeometry(kBooksCaption);
    kindCaption_ = new QLabel(Locales::kMainWDFindWordsThatLABEL(), central);
    kindCaption_->setObjectName(QStringLiteral("text0"));
    kindCaption_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    kindCaption_->setGeometry(kKindCaption);

    AbbreviationsTRIANGLE = new QToolButton(central);
    AbbreviationsTRIANGLE->setObjectName(QStringLiteral("AbbreviationsTRIANGLE"));
    AbbreviationsTRIANGLE->setGeometry(kTriangle);
    AbbreviationsTRIANGLE->setCheckable(true);
    AbbreviationsTRIANGLE->setChecked(true);
    AbbreviationsTRIANGLE->setAutoRaise(true);
    AbbreviationsTRIANGLE->setArrowType(Qt::DownArrow);
    // Open or closed, the triangle is its arrow alone: no frame for the
    // open (checked) state, and the arrow pointer over it.
    AbbreviationsTRIANGLE->setStyleSheet(QString::fromLatin1(kTriangleSheet));
    AbbreviationsTRIANGLE->setCursor(Qt::ArrowCursor);
    AbbreviationsTRIANGLE->setFocusPolicy(Qt::NoFocus);
    connect(AbbreviationsTRIANGLE, &QToolButton::toggled, this, [this] { AbbreviationsTRIANGLE_Action(); });

    WorkingARROWS = WindowControls::busyIndicator(central, "WorkingARROWS", kBusyIndicator);

    FindBTN = new QPushButton(Locales::kMainWDFindBTN(), central);
    FindBTN->setObjectName(QStringLiteral("FindBTN"));
    FindBTN->setGeometry(kFindButton);
    FindBTN->setDefault(true);
    FindBTN->setAutoDefault(true);
    connect(FindBTN, &QPushButton::clicked, this, [this] { FindBTN_Action(); });
    // Return or Enter in the search field presses the Find button.
    connect(FindWordFLD, &QLineEdit::returnPressed, this, [this] { FindBTN_Action(); });

    followSession();

    // Its name is the entry that hides or shows it in the right-click menu
    // of the toolbar and of the menu bar.
    ToolbarDict = new QToolBar(Locales::kMainWDToolbarTITLE(), this);
    ToolbarDict->setObjectName(QStringLiteral("ToolbarDict"));
    ToolbarDict->setMovable(false);
    ToolbarDict->setFloatable(false);
    ToolbarDict->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolbarDict->setIconSize(QSize(32, 32));
    addToolBar(Qt::TopToolBarArea, ToolbarDict);

    FindWordFLD->setFocus();
}

// --- Lifecycle -------------------------------------------------------------------

void MainWindow::AddMenuHandlers()
{
    menuHandlers().add(MenuName::MenuEditUndo, [this] { return _MenuEditUndo_Action(), true; });
    menuHandlers().add(MenuName::MenuEditFind, [this] { return _MenuEditFind_Action(), true; });
    menuHandlers().add(MenuName::MenuEditFindAgain, [this] { return _MenuEditFindAgain_Action(), true; });
    menuHandlers().add(MenuName::MenuFileClose, [this] { return _MenuFileClose_Action(), true; });
    menuHandlers().add(MenuName::MenuFileVisitUs, [this] { return _MenuFileVisitUs_Action(), true; });
    menuHandlers().add(MenuName::MENUEditSpeak, [this] { return _MENUEditSpeak_Action(), true; });
    menuHandlers().add(MenuName::MENUEditFindClipboard, [this] { return _MENUEditFindClipboard_Action(), true; });
    menuHandlers().add(MenuName::EditSelectAll, [this] {
        if (MainFLD->hasFocus())
            MainFLD->selectAll();
        else
            FindWordFLD->_EditSelectAll_Action();
        return true;
    });
}

void MainWindow::enableMenuItems(platform::MenuItem &bar)
{
    auto enable = [&bar](QLatin1String name, bool on) {
        if (platform::MenuItem *item = bar.find(name))
            item->setEnabled(on);
    };
    enable(MenuName::MenuEditUndo, session_.canUndo());
    for (QLatin1String name : {MenuName::MenuFileClose, MenuName::MenuEditFind, MenuName::MenuEditFindAgain,
                               MenuName::MenuFileVisitUs, MenuName::MENUEditFindClipboard})
        enable(name, true);
    // Speak is usable whenever the toolbar's Speak button is.
    enable(MenuName::MENUEditSpeak, speakItem_->isEnabled());
    // Holding Alt (the Option key) while the menu opens with the pointer
    // shows a dedication in place of the command's name; a menu opened by
    // its Alt key names it plainly.
    if (platform::MenuItem *find = bar.find(MenuName::MenuEditFind))
        find->setText(optionKeyDown() ? QString::fromUtf8(kDedication) : Locales::kMENUEditFind());
    if (FindWordFLD->hasFocus())
        FindWordFLD->Event_EnableMenuItems(bar);
    else if (MainFLD->hasFocus())
        enable(MenuName::EditSelectAll, MainFLD->selLength() != MainFLD->textLength());
}

void MainWindow::Show()
{
    const bool shownBefore = stage_ != Stage::Made;
    if (!shownBefore)
        openWindow();
    else if (!isVisible() && minimizedSinceShown_)
        forgetMinimizedMapping();
    minimizedSinceShown_ = false;
    // A window minimized earlier comes back as it was before.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    if (shownBefore && !isVisible())
        keepPlaceWhenShownAgain();
    show();
    // A sheet in front of the window keeps the keys.
    platform::bringForward(this);
}

void MainWindow::openWindow()
{
    AbbreviationsTEXT_Open();
    Event_Open();
    // The window counts as open once its opening has succeeded: a failed
    // opening leaves nothing of its defaults to be saved.
    stage_ = Stage::Open;
}

void MainWindow::forgetMinimizedMapping()
{
    // A window that Window > Minimize minimized once and the desktop
    // restored still asks to be mapped minimized; passing through the
    // minimized state clears that, so it shows as a normal window. (It
    // maps the window at once, where the desktop places it anew: only a
    // window minimized since it was last shown goes through it.)
    setWindowState(windowState() | Qt::WindowMinimized);
    setWindowState(windowState() & ~Qt::WindowMinimized);
}

void MainWindow::keepPlaceWhenShownAgain()
{
    // Some desktops place a window anew each time it is shown. The desktop
    // is told where the window stands: a window it placed itself at first
    // would be placed anew, elsewhere, and only then moved back.
    if (QWindow *handle = windowHandle())
        handle->setGeometry(handle->geometry());
    placeToKeep_ = pos();
    QTimer::singleShot(1000, this, [this] { placeToKeep_.reset(); });
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    if (placeToKeep_ && pos() != *placeToKeep_)
        move(*std::exchange(placeToKeep_, std::nullopt));
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        minimizedSinceShown_ = true;
    // A new desktop font: the search bar takes the room its texts need now.
    if (event->type() == QEvent::FontChange && FindBTN) {
        fitSearchBar();
        Event_Resized();
    }
    if (event->type() == QEvent::PaletteChange && AbbreviationsTRIANGLE) {
        // A control with a style sheet keeps the palette it had when the
        // sheet was applied: the triangle's arrow would keep the colour of
        // the old palette (black on a dark theme's page). The sheet applied
        // anew takes the palette of now.
        AbbreviationsTRIANGLE->setStyleSheet(QString::fromLatin1(kTriangleSheet));
    }
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The window system's exposure tells when the window has its place.
    if (QWindow *handle = windowHandle())
        handle->installEventFilter(this);
    closeMiniWindow();
    if (!event->spontaneous())
        bringBackSheets();
}

void MainWindow::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    if (!event->spontaneous())
        hideSheets();
}

void MainWindow::closeMiniWindow()
{
    // However the window comes back (the mini window, its Window menu entry,
    // the desktop), it takes the place of the mini window that stood for it.
    if (IconizeWindow *mini = IconizeWindow::existing(); mini && mini->isVisible())
        mini->close();
}

void MainWindow::hideSheets()
{
    // The sheets and dialogs that stand modal in front of the window go
    // with it (iconized, closed): alone on the screen they would stand for
    // a window that is not there.
    for (QObject *child : children()) {
        auto *sheet = qobject_cast<QWidget *>(child);
        if (sheet && sheet->isWindow() && sheet->isVisible() && sheet->windowModality() == Qt::WindowModal) {
            hiddenSheets_.append(sheet);
            sheet->hide();
        }
    }
}

void MainWindow::bringBackSheets()
{
    if (hiddenSheets_.isEmpty())
        return;
    // They come back once whoever shows the window has raised and activated
    // it: a sheet left behind it would hold the window's keys.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible())
            return;   // hidden again meanwhile: they wait for the next time
        const QList<QPointer<QWidget>> sheets = std::exchange(hiddenSheets_, {});
        for (QWidget *sheet : sheets) {
            if (!sheet)
                continue;
            sheet->show();
            sheet->raise();
            sheet->activateWindow();
        }
    });
}

void MainWindow::Event_Open()
{
    if (services_.edition)
        setWindowTitle(services_.edition->ApplicationName);

    // Speak works only with a speech synthesizer.
    speakItem_->setEnabled(speechAvailable());

    // The view kept from the last run, and the kind of search.
    session_.restoreStartState();
    kindOfSearchPOP->setCurrentIndex(session_.kindOfSearch());

    Settings &settings = services_.settings;

    // Geometry: the saved frame when a height was saved (and lies on a
    // screen), else the default. The stored height is the window's height
    // below the menu bar.
    const std::optional<QRect> frame =
        settings.windowFrame(Settings::Frame::MainWindow, QRect(geometry().topLeft(), QSize(width(), windowHeight())));
    const bool showLinks = settings.showLinks();
    // The panel's minimum instead of the design's, on every start: a window
    // saved lower than the design's minimum comes back at its saved height,
    // and a first start's minimum follows the chrome as a later start's.
    CheckMinSize();
    const QList<QRect> areas = Settings::screenAreas();
    if (frame) {
        setGeometry(frame->left(), frame->top(), frame->width(), geometry().height());
    } else {
        // The default: the design's size, centred on the main screen.
        resize(MainWindowLayout::kDesignWidth, height());
        setWindowHeight(MainWindowHeights::openingHeight(chrome_));
        if (!areas.isEmpty()) {
            // With the title bar and borders once they are known (not
            // before the window is first shown).
            QRect centred = frameGeometry();
            centred.moveCenter(areas.first().center());
            move(centred.topLeft());
        }
    }
    // Fitted to the screen and placed by the top rule.
    const MainWindowHeights::Opening opening =
        MainWindowHeights::opening(frame ? std::optional<int>(frame->height()) : std::nullopt, showLinks,
                                   linksHeight(), chrome_, {geometry(), frameMargins(), areas});
    if (const QRect placed(opening.geometry.topLeft(), QSize(opening.geometry.width(), height())); placed != geometry())
        setGeometry(placed);
    // Saved with the links hidden: the height before the links close, so
    // that closing them gives back the height it opens with.
    setWindowHeight(opening.height);
    if (frame && linksOpen() != showLinks)
        setLinksOpen(showLinks);

    FindWordFLD->setFocus();
    FindWordFLD->selectAll();
    joinWindowMenu();
}

void MainWindow::settleLayout()
{
    if (QLayout *l = layout()) {
        l->invalidate();
        l->activate();
    }
}

void MainWindow::measureChrome(bool settle)
{
    if (settle)
        settleLayout();
    // As the layout counts them: a hidden bar takes no room.
    const MainWindowHeights::Chrome before = chrome_;
    const QWidget *bar = menuWidget();
    chrome_.menuBar = bar && !bar->isHidden() && !bar->isWindow() ? bar->height() : 0;
    chrome_.toolbar = ToolbarDict->isHidden() ? 0 : ToolbarDict->height();
    chrome_.hiddenToolbar = ToolbarDict->isHidden() ? ToolbarDict->height() : 0;
    chrome_.toolbarEnabled = ToolbarDict->isEnabled();
    // The minimum counts the chrome: a toolbar hidden or shown from its
    // right-click menu changes it at once.
    if (chrome_ != before)
        applyMinimumHeight();
}

int MainWindow::windowHeight() const
{
    return MainWindowHeights::windowHeight(height(), chrome_);
}

void MainWindow::setWindowHeight(int h)
{
    applyHeight({roomTop(), h});
}

void MainWindow::applyHeight(const MainWindowHeights::OnScreen &at)
{
    if (const int up = roomTop() - at.top; up != 0)
        move(x(), y() - up);
    resize(width(), MainWindowHeights::widgetHeight(at.height, chrome_));
    // The content takes its size now, also while the window is hidden.
    settleLayout();
    // A shown window's content is told of its new size at once, and its
    // controls follow (eventFilter); a hidden one's only once it shows, so
    // they are placed now.
    if (centralWidget()->testAttribute(Qt::WA_PendingResizeEvent))
        Event_Resized();
}

int MainWindow::roomTop() const
{
    return geometry().top() + chrome_.menuBar;
}

int MainWindow::linksHeight() const
{
    return AbbreviationsTEXT.at(1)->height() + AbbreviationsTEXT.at(2)->height() + AbbreviationsTEXT.at(3)->height();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()
        && !std::exchange(placeKnown_, true))
        fitToShownFrame();
    if (watched == ToolbarDict || (watched && watched == menuWidget())) {
        switch (event->type()) {
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::EnabledChange:
            measureChrome(true);
            break;
        case QEvent::Resize:
            // The layout is placing the bar: the height it gives is the one.
            measureChrome(false);
            break;
        default:
            break;
        }
    }
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        Event_Resized();
    if (watched == controlGROUP && event->type() == QEvent::MouseButtonPress) {
        // A press that a label of the links panel passes on reaches the
        // group too: only one on the group's own background is its own.
        const auto *press = static_cast<const QMouseEvent *>(event);
        if (!controlGROUP->childAt(press->position().toPoint()))
            return controlGROUP_MouseDown(*press);
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::controlGROUP_MouseDown(const QMouseEvent &press)
{
    // A contextual click (the secondary button, or the primary one with
    // Control) tells whether the busy indicator shows; a plain click does
    // nothing. The click goes on in every case.
    const bool contextual = press.button() == Qt::RightButton
                            || (press.button() == Qt::LeftButton && press.modifiers().testFlag(Qt::ControlModifier));
    if (contextual) {
        platform::MessageRequest request;
        request.message = WorkingARROWS->isVisible() ? Locales::kMainWDBusyIndicatorVisible()
                                                     : Locales::kMainWDBusyIndicatorInvisible();
        request.icon = platform::AlertType::Plain;
        system().showMessage(request);
    }
    return false;
}

void MainWindow::Event_Resized()
{
    QWidget *content = centralWidget();
    if (!content)
        return;
    using namespace MainWindowLayout;
    const Placement at = place(content->size(), linksOpen(), searchBar_);
    controlGROUP->setGeometry(at.group);
    booksCaption_->setGeometry(at.searchBar[BooksCaption]);
    chooseDictFilePOP->setGeometry(at.searchBar[BooksPopup]);
    kindCaption_->setGeometry(at.searchBar[KindCaption]);
    kindOfSearchPOP->setGeometry(at.searchBar[KindPopup]);
    WorkingARROWS->setGeometry(at.searchBar[BusyIndicator]);
    FindWordFLD->setGeometry(at.searchBar[SearchField]);
    FindBTN->setGeometry(at.searchBar[FindButton]);
    MainFLD->setGeometry(at.results);
    // Closed, the panel's hidden labels stay where they stood.
    if (linksOpen())
        for (int i = 1; i <= kLinkLabels; ++i)
            AbbreviationsTEXT[i]->setGeometry(at.links[std::size_t(i - 1)]);
    // The status label is anchored left: it keeps the design's width, so
    // that its centred text stays under the left part of a wide window.
    AbbreviationsTEXT[0]->move(at.status);
    AbbreviationsTRIANGLE->move(at.triangle);
}

void MainWindow::fitSearchBar()
{
    using namespace MainWindowLayout;
    std::array<QSize, kSearchBarControls> needs;
    needs[BooksCaption] = booksCaption_->sizeHint();
    needs[BooksPopup] = neededByPopup(chooseDictFilePOP, false);
    needs[KindCaption] = kindCaption_->sizeHint();
    needs[KindPopup] = neededByPopup(kindOfSearchPOP, true);
    needs[SearchField] = neededByField(FindWordFLD);
    needs[FindButton] = neededByButton(FindBTN);
    searchBar_ = searchBar(needs);
    setMinimumWidth(searchBar_.minimumWidth);
}

void MainWindow::Event_CancelClose(bool quitting)
{
    // A window the desktop has not shown yet has no place of its own: its
    // frame unknown, its top would be the frame's, not the content's.
    if (placeKnown_)
        services_.settings.setWindowFrame(
            Settings::Frame::MainWindow,
            QRect(geometry().topLeft(), QSize(width(), MainWindowHeights::savedHeight(windowHeight(), chrome_))));
    const QString failure = session_.saveStartState();
    // Reported at quit, like the settings: the next start would show an
    // older view. A close that only hides the window writes again at quit.
    if (quitting && !failure.isEmpty()) {
        platform::MessageRequest request;
        request.message = Locales::kErrorStartupStateNotSaved();
        request.explanation = failure;
        request.icon = platform::AlertType::Stop;   // a failure, as the settings' own
        if (services_.unsavedAtQuit)
            services_.unsavedAtQuit(request);
        else
            system().showMessage(request);
    }
}

void MainWindow::Event_Close()
{
    // The kind of search is stored by the session at each change, and
    // here once more: a first run that never changed it leaves it stored.
    if (session_.isOpen()) {
        services_.settings.setShowLinks(linksOpen());
        session_.storeKindOfSearch();
    }
    leaveWindowMenu();
}

void MainWindow::closeForQuit()
{
    // The lookups end first: none runs on while an alert of the quit waits.
    if (stage_ == Stage::Open) {
        session_.endLookups();
        Event_CancelClose(true);
        Event_Close();
    }
    stage_ = Stage::Closed;
    close();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Closed for good by the quit, the window goes.
    if (stage_ == Stage::Closed) {
        event->accept();
        return;
    }
    // Any other close (its title bar, File > Close, the desktop) only
    // hides it, its frame and view kept once it has opened.
    if (stage_ == Stage::Open)
        Event_CancelClose(false);
    event->ignore();
    hide();
}

bool MainWindow::_MenuEditUndo_Action()
{
    session_.undo();
    return false;
}

void MainWindow::findInResults(const QString &wanted)
{
    FindInField::findField(*MainFLD, wanted, MainFLD->avoidClickWord, system());
    searchedString_ = wanted;
}

bool MainWindow::optionKeyDown() const
{
    // Alt held to open a menu by its letter, or while choosing from the
    // keyboard, is no Option key: it counts only with the pointer.
    const platform::MenuDispatcher *menus = services_.menus;
    const bool byPointer = !menus || menus->lastInput() == platform::MenuDispatcher::Input::Pointer;
    return byPointer && system().keyboardModifiers().testFlag(Qt::AltModifier);
}

bool MainWindow::_MenuEditFind_Action()
{
    // With Alt held as the pointer chooses the command, a few words of the
    // program's author first.
    if (optionKeyDown()) {
        platform::MessageRequest anecdote;
        anecdote.message = QString::fromUtf8(kFindAnecdote);
        anecdote.icon = platform::DialogIcon::Note;
        system().showMessage(anecdote);
    }
    if (FindInField::prepareFindFieldWindow(*MainFLD, system()) == FindInField::Outcome::Empty)
        return false;
    FindFieldWindow::open(this, searchedString_, [this](const QString &t) { findInResults(t); });
    return false;
}

bool MainWindow::_MenuEditFindAgain_Action()
{
    if (FindInField::findAgain(*MainFLD, searchedString_, MainFLD->avoidClickWord, system())
        == FindInField::Outcome::OpenDialog)
        FindFieldWindow::open(this, searchedString_, [this](const QString &t) { findInResults(t); });
    return false;
}

bool MainWindow::_MenuFileClose_Action()
{
    hide();
    return false;
}

bool MainWindow::_MenuFileVisitUs_Action()
{
    system().openUrl(QUrl(Locales::OurSiteURL()));
    return false;
}

bool MainWindow::_MENUEditSpeak_Action()
{
    doSpeakText();
    return false;
}

bool MainWindow::_MENUEditFindClipboard_Action()
{
    doSearchClipboard();
    return false;
}

void MainWindow::chooseDictFilePOP_Change()
{
    Settings &settings = services_.settings;
    PrefsIntArray books(settings.selectedBooks());
    const DictionaryChoice::Choice choice = DictionaryChoice::chooseDictFilePOP_Change(*chooseDictFilePOP, books);
    settings.setSelectedBooks(books.arr);
    if (choice != DictionaryChoice::Choice::OpenSheet)
        return;
    if (!session_.isOpen())
        return;
    QStringList names;
    QList<qint32> ids;
    session_.bookList(names, ids);
    auto *sheet = SelectDictionariesWD::instance();
    connect(sheet, &SelectDictionariesWD::booksChosen, this, &MainWindow::sheetBooksChosen, Qt::UniqueConnection);
    // OK or Cancel: the popup shows the stored choice again.
    connect(sheet, &QDialog::finished, this, &MainWindow::setChooseFileDictPopSelection, Qt::UniqueConnection);
    sheet->prompt(this, names, ids, books.arr);
}

void MainWindow::sheetBooksChosen(const QList<qint32> &books)
{
    services_.settings.setSelectedBooks(books);
}

void MainWindow::setChooseFileDictPopSelection()
{
    DictionaryChoice::setChooseFileDictPopSelection(*chooseDictFilePOP, services_.settings.selectedBooks());
}

void MainWindow::updateChooseDictFilePOP()
{
    // The start-up held the stored books to the dictionary's; a refill only reads them.
    QStringList names;
    QList<qint32> ids;
    session_.bookList(names, ids);
    const QList<qint32> selected = services_.settings.selectedBooks();
    DictionaryChoice::updateChooseDictFilePOP(*chooseDictFilePOP, names, ids, selected);
}

// --- Links panel -------------------------------------------------------------------

void MainWindow::AbbreviationsTEXT_Open()
{
    // The status label reads in a light grey (a lighter one on a dark page).
    AbbreviationsTEXT[0]->setGrey(QColor(147, 147, 147));

    const QString edition = services_.edition ? services_.edition->code : QStringLiteral(EDITION_CODE);
    const links::LinksPanelModel model =
        links::LinksPanelModel::load(services_.dataFolder, Globals::kLangVersion(), edition);
    for (int i = 1; i <= kLinkLabels; ++i)
        AbbreviationsTEXT[i]->setLink(model.label(i).text, model.label(i).toolTip);
    // Said as a failed save of the settings is: the next start tries again.
    if (!model.installFailure().isEmpty()) {
        platform::MessageRequest request;
        request.message = Locales::kErrorLinksNotInstalledTEXT();
        request.explanation = model.installFailure();
        request.icon = platform::AlertType::Stop;
        system().showMessage(request);
    }
}

bool MainWindow::AbbreviationsTEXT_MouseDown(PanelLabel *label)
{
    const links::LinkClick click = links::clickOnLabel(label->index(), label->linkText());
    platform::SystemServices &system = this->system();
    if (click.action == links::LinkClick::Action::Open)
        system.openUrl(click.url);
    else if (click.action == links::LinkClick::Action::Beep)
        system.beep();
    return false;
}

const QCursor &MainWindow::linkCursor()
{
    if (!linkCursor_)
        linkCursor_ = ResourceItems::pointingHandCursor();
    return *linkCursor_;
}

void MainWindow::AbbreviationsTEXT_MouseEnter(PanelLabel *label)
{
    if (links::hasLink(label->index(), label->linkText()))
        label->setCursor(linkCursor());
}

void MainWindow::AbbreviationsTEXT_MouseExit(PanelLabel *label)
{
    label->setCursor(Qt::ArrowCursor);
}

bool MainWindow::linksOpen() const
{
    return AbbreviationsTRIANGLE->isChecked();
}

void MainWindow::setLinksOpen(bool open)
{
    AbbreviationsTRIANGLE->setChecked(open);   // runs the action when it changes
}

void MainWindow::AbbreviationsTRIANGLE_Action()
{
    const bool open = linksOpen();
    AbbreviationsTRIANGLE->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    // The height before the new minimum: a window lower than the minimum
    // is already grown to it, and the column must not come on top of that.
    const int before = windowHeight();
    CheckMinSize();
    for (int i = 1; i <= kLinkLabels; ++i)
        AbbreviationsTEXT[i]->setVisible(open);
    AbbreviationsTEXT[0]->setVisible(true);
    const MainWindowHeights::PanelResize resized =
        MainWindowHeights::resizeForPanel(open, before, linksHeight(), chrome_, screenRoom());
    IsWindowToExpand = resized.windowToExpand;
    // The controls take their places for the panel's new state: as the
    // content takes its new size, or now when its size stays.
    const QSize content = centralWidget()->size();
    applyHeight(resized.fitted);
    if (centralWidget()->size() == content)
        Event_Resized();
}

// --- Lookup requests and status label ------------------------------------------

void MainWindow::proposeQuery(const QString &word)
{
    FindWordFLD->setText(word);
    kindOfSearchPOP->setCurrentIndex(LookupQuery::BeginWith);
    FindWordFLD->selectAll();
}

void MainWindow::FindBTN_Action()
{
    const QString query = FindWordFLD->text();
    if (query.isEmpty()) {
        system().beep();
        return;
    }
    searchedString_ = query;
    runLookup();
}

QString MainWindow::clipboardQuery(const QString &clipboard)
{
    // The first 30 characters, whatever their size in UTF-16.
    const QList<uint> characters = clipboard.toUcs4();
    QString text = QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()),
                                     std::min<qsizetype>(characters.size(), 30))
                       .trimmed();
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    return space >= 0 ? text.left(space) : text;
}

void MainWindow::doSearchClipboard()
{
    const QString clipboard = system().clipboardText();
    if (clipboard.isEmpty()) {
        system().beep();
        return;
    }
    searchedString_ = clipboardQuery(clipboard);
    FindWordFLD->setText(searchedString_);
    runLookup();
    FindWordFLD->setFocus();
}

void MainWindow::runLookup()
{
    // The kind of search, the books and the font are the session's settings.
    session_.lookUp(FindWordFLD->text());
}

void MainWindow::followSession()
{
    LookupSession *session = &session_;
    // A lookup's end is its runningChanged(false); historyChanged comes
    // from Back, Forward and the saved view's return.
    connect(session, &LookupSession::runningChanged, this, &MainWindow::lookupRunningChanged);
    connect(session, &LookupSession::viewChanged, this, &MainWindow::showResults);
    connect(session, &LookupSession::statusChanged, AbbreviationsTEXT.at(0), &QLabel::setText);
    connect(session, &LookupSession::queryChanged, FindWordFLD, &QLineEdit::setText);
    connect(session, &LookupSession::historyEntryShown, this, [this] {
        FindWordFLD->setFocus();
        FindWordFLD->selectAll();
    });
    connect(session, &LookupSession::historyChanged, this, &MainWindow::updateHistoryButtons);
    connect(session, &LookupSession::answered, this, &MainWindow::lookupAnswered);
    connect(session, &LookupSession::correctionRequested, this, &MainWindow::correctionRequested);
    connect(session, &LookupSession::searchRequested, this, &MainWindow::openSearch);
    connect(session, &LookupSession::beepRequested, this, [this] { system().beep(); });
    connect(session, &LookupSession::lookupFailed, this, [this](const QString &message) {
        // The view stays as it was; the user reads what went wrong.
        platform::MessageRequest request;
        request.message = message;
        request.icon = platform::AlertType::Stop;
        system().showMessage(request);
    });
}

void MainWindow::lookupRunningChanged(bool running)
{
    // A running lookup holds the results view's click guard until its
    // result is in the view; Back and Forward wait for it.
    if (running)
        MainFLD->avoidClickWord.hold();
    else
        MainFLD->avoidClickWord.release();
    SearchArrowsManager(running);
    updateHistoryButtons();
}

void MainWindow::SearchArrowsManager(bool b)
{
    WorkingARROWS->setVisible(b);
    WorkingARROWS->repaint();
}

void MainWindow::showResults(const QString &results, const QByteArray &style)
{
    const AvoidClickWord::Holder hold(MainFLD->avoidClickWord);
    MainFLD->setTextAndStyle(results, style);   // scrolled to the top, caret at 0
}

void MainWindow::lookupAnswered()
{
    FindWordFLD->selectAll();
}

// --- Results view -----------------------------------------------------------------

QUrl MainWindow::searchUrl(const QString &word, bool images) const
{
    QString host = QString::fromLatin1(kDefaultSearchHost);
    if (const QString stored = services_.settings.searchHost(images); !stored.isEmpty())
        host = stored;
    // The word is percent-encoded whole: it can never add a parameter.
    const QByteArray q = QUrl::toPercentEncoding(word);
    const QByteArray address = "https://" + QUrl::toAce(host)
                               + (images ? "/images?hl=en&q=" + q + "&btnG=Search+Images&gbv=2"
                                         : "/search?hl=en&q=" + q + "&btnG=Google+Search");
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

void MainWindow::openSearch(const QString &word, bool images)
{
    const QUrl url = searchUrl(word, images);
    if (url.isValid())
        system().openUrl(url);
}

void MainWindow::lookUpWord(const QString &word)
{
    searchedString_ = word;
    FindWordFLD->setText(word);
    runLookup();
}

// --- Toolbar, history and speech ----------------------------------------------

void MainWindow::ToolbarDict_Open()
{
    // The items in the toolbar's order.
    const auto add = [this](const char *name, const QString &caption, ResourceItems::Picture (*picture)(),
                            ResourceItems::Picture (*pictureMask)(), ResourceItems::Picture (*disabled)() = nullptr) {
        return WindowControls::addToolbarItem(ToolbarDict, {name, caption, picture, pictureMask, disabled});
    };
    // Back and Forward: enabled, the available picture; disabled, the
    // unavailable one. The button's state alone chooses the picture.
    backItem_ = add("RecentSx", Locales::kMainWDBackRecent(), ResourceItems::back_available,
                    ResourceItems::back_forwardmask, ResourceItems::back_unavailable);
    forwardItem_ = add("RecentDx", Locales::kMainWDForwardRecent(), ResourceItems::forward_available,
                       ResourceItems::back_forwardmask, ResourceItems::forward_unavailable);
    ToolbarDict->addSeparator();
    speakItem_ = add("SpeakBTN", Locales::kMainWDSpeakHELPTAG(), ResourceItems::SpeakerPict, ResourceItems::SpeakerMask);
    ToolbarDict->addSeparator();
    findClipboardItem_ = add("FindClipboardBTN", Locales::kMainWDFindClipboardHELPTAG(),
                             ResourceItems::icon_find_clipboard, ResourceItems::icon_find_clipboard_mask);
    ToolbarDict->addSeparator();
    expandCollapseItem_ = add("ExpandCollapseBTN", Locales::kMainWDCollapseHELPTAG(), ResourceItems::icon_miniwindow,
                              ResourceItems::icon_miniwindow_mask);
    iconizeItem_ = add("iconizeBTN", Locales::kMainWDIconizeTAG(), ResourceItems::icon_iconize,
                       ResourceItems::icon_iconize_mask);

    connect(backItem_, &QAction::triggered, &session_, &LookupSession::goBack);
    connect(forwardItem_, &QAction::triggered, &session_, &LookupSession::goForward);
    connect(speakItem_, &QAction::triggered, this, &MainWindow::doSpeakText);
    connect(findClipboardItem_, &QAction::triggered, this, &MainWindow::doSearchClipboard);
    connect(expandCollapseItem_, &QAction::triggered, this, &MainWindow::expandCollapse);
    connect(iconizeItem_, &QAction::triggered, this, &MainWindow::iconize);
    speakItem_->setEnabled(speechAvailable());
    updateHistoryButtons();
}

void MainWindow::updateHistoryButtons()
{
    if (!backItem_ || !forwardItem_)
        return;   // not made yet
    backItem_->setEnabled(session_.canGoBack());
    forwardItem_->setEnabled(session_.canGoForward());
}

void MainWindow::doSpeakText()
{
    if (!SpeechVoice)
        return;   // no synthesizer: Speak is disabled
    if (SpeechVoice->busy())
        SpeechVoice->stop();
    QString words = MainFLD->textCursor().selectedText();
    words.replace(QChar::ParagraphSeparator, QLatin1Char('\r'));
    if (words.isEmpty())
        words = FindWordFLD->text();
    if (words.isEmpty()) {
        system().beep();
        return;
    }
    // A text that the engine accepts but then fails to speak is reported
    // just as one it refuses at once.
    SpeechVoice->setFailureHandler([this] { showSpeakError(); });
    if (!SpeechVoice->speak(words))
        showSpeakError();
}

void MainWindow::showSpeakError()
{
    platform::MessageRequest request;
    request.message = Locales::kMainWindowSpeakErrorTEXT();
    request.icon = platform::AlertType::Stop;
    system().showMessage(request);
}

void MainWindow::expandCollapse()
{
    resize(MainWindowLayout::kDesignWidth, height());
    const MainWindowHeights::ExpandCollapse step =
        MainWindowHeights::expandCollapse(IsWindowToExpand, linksOpen(), linksHeight(), chrome_);
    // The step's minimum is the panel's own for its state.
    if (step.minimumHeight)
        CheckMinSize();
    applyHeight(MainWindowHeights::fitOnScreen(step.height, screenRoom(), minimumWindowHeight()));
    // The window is given at once what fits below its top; the flag is
    // decided, as ever, from the height asked for: the panel's triangle asks
    // for its own, and the last check is made on the height the window has.
    if (linksOpen() != step.linksOpen) {
        setLinksOpen(step.linksOpen);
        CheckExpandCollapseStatus();
    } else {
        CheckExpandCollapseStatus(step.height);
    }
}

void MainWindow::CheckExpandCollapseStatus()
{
    CheckExpandCollapseStatus(windowHeight());
}

void MainWindow::CheckExpandCollapseStatus(int height)
{
    const MainWindowHeights::ExpandStatus status =
        MainWindowHeights::expandStatus(height, screenRoom(), minimumWindowHeight());
    IsWindowToExpand = status.windowToExpand;
    applyHeight(status.fitted);
}

void MainWindow::fitToShownFrame()
{
    const MainWindowHeights::OnScreen fitted = MainWindowHeights::fitOpening(
        windowHeight(), geometry(), frameMargins(), Settings::screenAreas(), chrome_, minimumWindowHeight());
    if (fitted != MainWindowHeights::OnScreen{roomTop(), windowHeight()})
        applyHeight(fitted);
}

QMargins MainWindow::frameMargins() const
{
    const QRect frame = frameGeometry();
    return {geometry().left() - frame.left(), geometry().top() - frame.top(), frame.right() - geometry().right(),
            frame.bottom() - geometry().bottom()};
}

void MainWindow::CheckMinSize()
{
    minimumOwner_ = MainWindowHeights::MinimumOwner::Panel;
    applyMinimumHeight();
}

void MainWindow::applyMinimumHeight()
{
    setMinimumWindowHeight(MainWindowHeights::minimumHeight(minimumOwner_, linksOpen(), chrome_));
}

int MainWindow::minimumWindowHeight() const
{
    return MainWindowHeights::windowHeight(minimumHeight(), chrome_);
}

void MainWindow::setMinimumWindowHeight(int h)
{
    setMinimumHeight(MainWindowHeights::widgetHeight(h, chrome_));
}

MainWindowHeights::ScreenRoom MainWindow::screenRoom() const
{
    // The screen the window is on, whose bottom the window must not pass.
    QScreen *shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!isVisible() || !shownOn)
        return {roomTop()};
    return MainWindowHeights::screenRoom(geometry(), frameGeometry(), shownOn->availableGeometry(), chrome_);
}

void MainWindow::iconize()
{
    IconizeWindow *mini = IconizeWindow::instance(services_);
    connect(mini, &IconizeWindow::restoreRequested, this, &MainWindow::Show, Qt::UniqueConnection);
    mini->show();
    hide();
    emit iconized();
}
