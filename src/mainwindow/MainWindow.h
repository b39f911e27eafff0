#pragma once

#include "dictionary/LookupSession.h"
#include "mainwindow/MainWindowHeights.h"
#include "mainwindow/MainWindowLayout.h"
#include "platform/gui/SpeechSynthesizer.h"
#include "windowbase/ProgramWindow.h"
#include "windowbase/SingleWindow.h"

#include <QCursor>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QRect>

#include <memory>
#include <optional>

class PanelLabel;
class QAction;
class QComboBox;
class QLabel;
class QMouseEvent;
class QProgressBar;
class QPushButton;
class QToolBar;
class QToolButton;
class SafePopupMenu;
class SelectAllEditField;
class Select_Clicked_Word;
class WindowMenuItem;

// The lookup window: the search bar (search field, kind of search, books,
// Find button, busy indicator), the styled results view, the status label
// and the links panel's labels, and the toolbar (Back, Forward, Speak, Find
// Clipboard, expand/collapse, iconize). The lookups, their history and the
// start-up state are its session's: the window forwards what the user does
// to the session and shows what the session announces. Its controls are its
// own; each carries an object name. Where they stand is MainWindowLayout's,
// how high the window is MainWindowHeights'.
// One exists for the whole run; closing it only hides it unless the
// application quits.
class MainWindow : public QMainWindow, public ProgramWindow, public SingleWindow<MainWindow> {
    Q_OBJECT
public:
    ~MainWindow() override;

    // The speech synthesizer, once the application has made it (none
    // without speech).
    void setSpeech(platform::SpeechSynthesizer *speech);
    // Speaks with the stored voice and rate from now on, when speech is
    // available; goes without speech otherwise.
    void useStoredVoice();
    // The channel Speak speaks on; none without speech.
    const platform::SpeechChannel *voice() const { return SpeechVoice.get(); }

    // Opens the window on its first call (Event_Open), then shows it and
    // brings it to the front.
    void Show();
    // Closes the window for good as the program quits: its lookups end, it
    // saves its state (a view it could not save is said through
    // WindowServices::unsavedAtQuit) and leaves the Window menu (a close at
    // any other time only hides it).
    void closeForQuit();

    // --- Lookup requests --------------------------------------------------------
    // A word offered to look up (the first run's): the search field shows it
    // selected, and the kind of search is "begin with".
    void proposeQuery(const QString &word);
    // The query of the clipboard text: its first 30 characters, trimmed, up
    // to the first space.
    static QString clipboardQuery(const QString &clipboard);
    // The text last looked up or found, which the find dialog offers.
    const QString &searchedString() const { return searchedString_; }

    // --- Results view -------------------------------------------------------
    // The web or image search address for a headword.
    QUrl searchUrl(const QString &word, bool images) const;

    // --- Toolbar, speech and size --------------------------------------------
    // Goes into the mini window (the toolbar's Iconize, Window > Iconize).
    void iconize();
    // Whether the next expand/collapse expands the window.
    bool isWindowToExpand() const { return IsWindowToExpand; }

    // The window's height without an in-window menu bar (toolbar included);
    // setting it keeps the window's top.
    int windowHeight() const;
    void setWindowHeight(int h);
    // The heights of link labels 1 to 3: one column of the panel.
    int linksHeight() const;

    // --- Menu commands ----------------------------------------------------------
    void enableMenuItems(platform::MenuItem &bar) override;

    // Refills the book popup from the database's books; never changes the
    // selected books.
    void updateChooseDictFilePOP();

    // --- Links panel ----------------------------------------------------------
    // The triangle's state: the link labels shown or hidden.
    void setLinksOpen(bool open);
    bool linksOpen() const;
    // The pointing hand shown over a link, read on first use and kept.
    const QCursor &linkCursor();

signals:
    // The window went into the mini window.
    void iconized();
    // A click on an entry's correction link: its items of the result map
    // (the headword, its translation with the senses separated by "; ", search
    // keys, book name), for the correction window.
    void correctionRequested(const QString &word, const QString &translation, const QString &keys,
                             const QString &book);

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend SingleWindow<MainWindow>;
    // The session is the application's, complete (its dictionary open once
    // the start-up has opened it) and outliving the window.
    MainWindow(const WindowServices &services, LookupSession &session);
    void CreateControls();
    void ToolbarDict_Open();
    void Event_Open();
    // Opens the window on the first Show().
    void openWindow();
    // Saves the frame (once the window system has shown the window) and
    // the view; a failure to save the view is reported when quitting.
    void Event_CancelClose(bool quitting);
    void Event_Close();
    void AddMenuHandlers();
    // What the user asks for: the Find button (and Return in the search
    // field), the toolbar's Speak and Find Clipboard, and the menu commands
    // the window handles.
    void FindBTN_Action();
    void doSearchClipboard();
    void doSpeakText();
    bool speechAvailable() const;
    bool _MenuEditUndo_Action();
    bool _MenuEditFind_Action();
    bool _MenuEditFindAgain_Action();
    bool _MenuFileClose_Action();
    bool _MenuFileVisitUs_Action();
    bool _MENUEditSpeak_Action();
    bool _MENUEditFindClipboard_Action();
    // Lists the window in the Window menu (once) and takes it out again.
    void joinWindowMenu();
    void leaveWindowMenu();
    // Joins or leaves the Window menu; a failure is reported, not thrown.
    void changeWindowMenu(void (WindowMenuItem::*change)(QWidget *), const char *verb);
    // Showing and hiding. A window minimized and restored since it was
    // last shown is mapped as a normal window again; a window shown again
    // keeps its place, whatever the desktop does; the mini window closes
    // as the window comes back; the window's sheets hide and come back
    // with it.
    void forgetMinimizedMapping();
    void keepPlaceWhenShownAgain();
    void closeMiniWindow();
    void hideSheets();
    void bringBackSheets();
    // Lays the window out now, also while it is hidden.
    void settleLayout();
    // Takes the heights of the menu bar and the toolbar; with `settle`,
    // lays the window out first (not while the layout is placing them).
    void measureChrome(bool settle);

    // Lookups: the session's announcements applied to the controls.
    void followSession();
    void runLookup();
    void lookUpWord(const QString &word);
    void lookupRunningChanged(bool running);
    void SearchArrowsManager(bool b);
    void showResults(const QString &results, const QByteArray &style);
    void lookupAnswered();
    void updateHistoryButtons();
    // A link's web or image search, in the browser.
    void openSearch(const QString &word, bool images);
    // Selects the found text in the results view and keeps it for Find Again.
    void findInResults(const QString &text);
    // Whether the Alt (Option) key is held down now, the pointer being the
    // user's last input (not the keyboard, as with a menu's Alt key).
    bool optionKeyDown() const;
    // The alert of a text that the speech engine refused or failed to speak.
    void showSpeakError();

    // The book popup and its selection sheet.
    void chooseDictFilePOP_Change();
    // Stores the books chosen in the selection sheet.
    void sheetBooksChosen(const QList<qint32> &books);
    // Shows the stored book choice in the popup (after the selection sheet).
    void setChooseFileDictPopSelection();

    // Size: expand/collapse and the panel's triangle, applying what
    // MainWindowHeights computes.
    void expandCollapse();
    // Sets IsWindowToExpand from the window's height and cuts the window
    // where it would pass the bottom of the screen's available area; the
    // window keeps its top unless its minimum height is more than fits
    // below it. Given a height, the window takes that height
    // (cut the same way), and the flag is decided from it.
    void CheckExpandCollapseStatus();
    void CheckExpandCollapseStatus(int height);
    // Gives the window a top and a height that MainWindowHeights worked out
    // (the top as its room counts it: roomTop()); the one place where the
    // window's height is set. It moves up where its minimum would hold it
    // below the bottom of the screen.
    void applyHeight(const MainWindowHeights::OnScreen &at);
    // The top of the window's content below a menu bar inside the window.
    int roomTop() const;
    // Once the desktop has shown the window, its frame is known: the window
    // is fitted to the screen as an opening window is, with its title bar
    // and borders (it opened fitted as far as they were known then).
    void fitToShownFrame();
    // The title bar and borders around the window, as far as they are known
    // (nothing before the window first shows).
    QMargins frameMargins() const;
    // The panel takes over the minimum height and applies its own.
    void CheckMinSize();
    // Applies the minimum of its owner for the panel's state and the chrome.
    void applyMinimumHeight();
    // The window's minimum height, counted as windowHeight() counts.
    int minimumWindowHeight() const;
    void setMinimumWindowHeight(int h);
    // The visible window's room on its screen; while hidden, its top alone
    // (no bottom).
    MainWindowHeights::ScreenRoom screenRoom() const;
    // Places the controls for the current size.
    void Event_Resized();
    // Gives the search bar's controls the room their texts need in the
    // window's font (the design's places while they fit them), from the
    // next placing of the controls on.
    void fitSearchBar();
    // Runs at every change of the triangle's state, a click or the
    // program's: sets the minimum height, grows or shrinks the window by
    // one column of link labels, shows or hides them.
    void AbbreviationsTRIANGLE_Action();

    // A press on the background of the search bar or of the links panel
    // (the group behind them): a contextual click shows "Visible" or
    // "Invisible" as the busy indicator shows or not. Never claims the
    // press.
    bool controlGROUP_MouseDown(const QMouseEvent &press);

    // The labels: the status label's colour, and each link label's text and
    // tooltip from its slot's link file (the edition's link files are
    // installed first when the user has none).
    void AbbreviationsTEXT_Open();
    // A press on a label opens its link in the browser; a link that must
    // not be opened beeps. Never claims the press.
    bool AbbreviationsTEXT_MouseDown(PanelLabel *label);
    // The pointer over a label: the link cursor over a link, the arrow
    // once it leaves any label.
    void AbbreviationsTEXT_MouseEnter(PanelLabel *label);
    void AbbreviationsTEXT_MouseExit(PanelLabel *label);

    // The Window menu goes with the menu bar at the end of a run, which
    // may come before the window's own end.
    QPointer<WindowMenuItem> windowMenu_;
    LookupSession &session_;

    // Controls.
    QWidget *controlGROUP = nullptr;
    SelectAllEditField *FindWordFLD = nullptr;
    QComboBox *kindOfSearchPOP = nullptr;
    SafePopupMenu *chooseDictFilePOP = nullptr;
    Select_Clicked_Word *MainFLD = nullptr;
    QList<PanelLabel *> AbbreviationsTEXT;   // 0: the status label; 1 to 12: links
    QToolButton *AbbreviationsTRIANGLE = nullptr;
    QProgressBar *WorkingARROWS = nullptr;
    QPushButton *FindBTN = nullptr;
    QLabel *booksCaption_ = nullptr;   // the captions of the two popups
    QLabel *kindCaption_ = nullptr;
    QToolBar *ToolbarDict = nullptr;
    // The toolbar's items.
    QAction *backItem_ = nullptr;
    QAction *forwardItem_ = nullptr;
    QAction *speakItem_ = nullptr;
    QAction *findClipboardItem_ = nullptr;
    QAction *expandCollapseItem_ = nullptr;
    QAction *iconizeItem_ = nullptr;

    std::unique_ptr<platform::SpeechChannel> SpeechVoice;
    QString searchedString_;
    // The menu bar and the toolbar above the content, as last measured.
    MainWindowHeights::Chrome chrome_;
    MainWindowHeights::MinimumOwner minimumOwner_ = MainWindowHeights::MinimumOwner::Design;
    MainWindowLayout::SearchBar searchBar_;
    bool IsWindowToExpand = false;
    std::optional<QCursor> linkCursor_;

    // Made, opened by the first Show(), closed for good by the quit (its
    // state saved, the Window menu left). Before it opens, the window has
    // nothing of its own to save; a close other than the quit hides it.
    enum class Stage { Made, Open, Closed };
    Stage stage_ = Stage::Made;
    // The window system has shown the window: its frame, and so its place,
    // are known. Until then the window saves no place.
    bool placeKnown_ = false;
    // Shown again after being hidden, the window goes back where it was if
    // the desktop places it anew (until then, or for a second).
    std::optional<QPoint> placeToKeep_;
    // Minimized (Window > Minimize) since Show() last showed it.
    bool minimizedSinceShown_ = false;
    // The sheets and dialogs modal to the window that were hidden with it;
    // they come back with it, in front.
    QList<QPointer<QWidget>> hiddenSheets_;
};
