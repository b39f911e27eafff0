#pragma once

#include "dictionary/LookupSession.h"
#include "mainwindow/PanelLabel.h"
#include "mainwindow/SafePopupMenu.h"
#include "mainwindow/SelectAllEditField.h"
#include "mainwindow/Select_Clicked_Word.h"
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

class EIdb;
class PrefsIntArray;
class QAction;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolBar;
class QToolButton;
struct LookupTexts;

// The lookup window: the search bar (search field, kind of search, books,
// Find button, busy indicator), the styled results view, the status label
// and the links panel's labels, and the toolbar (Back, Forward, Speak, Find
// Clipboard, expand/collapse, iconize). The lookups, their history and the
// start-up state are its session's: the window forwards what the user does
// to the session and shows what the session announces. One exists for the
// whole run; closing it only hides it unless the application quits.
class MainWindow : public QMainWindow, public ProgramWindow, public SingleWindow<MainWindow> {
    Q_OBJECT
public:
    // Design size of the content area below the toolbar.
    static constexpr int kDesignWidth = 680;
    static constexpr int kDesignHeight = 520;
    // Default hosts of the web and image searches (settings
    // "WebSearchHost" and "ImageSearchHost" override them).
    static constexpr const char *kDefaultSearchHost = "www.google.com";

    ~MainWindow() override;

    // The lookups the window shows, owned by the window.
    LookupSession &session() const { return *session_; }
    // The speech synthesizer, once the application has made it (none
    // without speech).
    void setSpeech(platform::SpeechSynthesizer *speech);
    // Speaks with the stored voice and rate from now on, when speech is
    // available; goes without speech otherwise.
    void useStoredVoice();
    bool speechAvailable() const;

    // Opens the window on its first call (Event_Open), then shows it and
    // brings it to the front.
    void Show();
    bool isOpened() const { return opened_; }
    // Closes the window for good as the program quits: it saves its state
    // and leaves the Window menu (a close at any other time only hides it).
    void closeForQuit();

    // --- Lookup requests and status label -----------------------------------
    void FindBTN_Action();
    void doSearchClipboard();
    // The query of the clipboard text: its first 30 characters, trimmed, up
    // to the first space.
    static QString clipboardQuery(const QString &clipboard);
    // Starts a lookup of what stands in the search field.
    void runLookup();
    void SearchArrowsManager(bool b);
    // The texts of the lookups and the status label, in the interface's
    // language.
    static LookupTexts lookupTexts();

    // --- Results view -------------------------------------------------------
    // A link click on entry n (from 1): web or image search, or the
    // correction of the entry (correctionRequested); nothing when the result
    // map does not hold the entry.
    void openLink(int entry, int kind);
    // The web or image search address for a headword.
    QUrl searchUrl(const QString &headword, bool images) const;
    // A double-clicked word: looked up like a typed query.
    void lookUpWord(const QString &word);

    // --- Toolbar, history and speech ----------------------------------------
    void ToolbarDict_Open();
    void ToolbarDict_Action(QAction *item);
    QAction *toolItem(const QString &name) const;
    void updateHistoryButtons();
    void doSpeakText();
    // The alert of a text that the speech engine refused or failed to speak.
    void showSpeakError();
    void expandCollapse();
    // Sets IsWindowToExpand from the window's height and cuts the window
    // where it would pass the bottom of the screen's available area; the
    // window keeps its top. Given a height, the window takes that height
    // (cut the same way), and the flag is decided from it.
    void CheckExpandCollapseStatus();
    void CheckExpandCollapseStatus(int height);
    void CheckMinSize();
    void iconize();

    // --- Lifecycle ------------------------------------------------------------
    // The frame moved onto the screens: a frame outside every available
    // area goes onto the first one; a frame whose top is above the first
    // one's available area is moved to top 100 and reaches its bottom.
    static QRect placeOnScreen(const QRect &frame, const QList<QRect> &available);
    // The window's height without an in-window menu bar (toolbar included).
    int windowHeight() const;
    void setWindowHeight(int h);
    int toolbarHeight() const;
    // The window's minimum height, counted as windowHeight() counts.
    int minimumWindowHeight() const;
    // The height at which the visible window, keeping its top, ends with
    // its frame at the bottom of the screen's available area, when it
    // would pass it; never below the minimum.
    int heightOnScreen(int height) const;
    // Menu bar and toolbar: the window's height less its content's.
    int chromeHeight() const;
    int linksHeight() const;
    // Lays the controls out for the current size.
    void Event_Resized();
    bool _MenuEditUndo_Action();
    bool _MenuEditFind_Action();
    bool _MenuEditFindAgain_Action();
    bool _MenuFileClose_Action();
    bool _MenuFileVisitUs_Action();
    bool _MENUEditSpeak_Action();
    bool _MENUEditFindClipboard_Action();
    // The user's choice in the book popup (a re-selection included).
    void chooseDictFilePOP_Change();
    // Refills the book popup from the database's books; never changes the
    // selected books.
    void updateChooseDictFilePOP();
    // Shows the stored book choice in the popup (after the selection sheet).
    void setChooseFileDictPopSelection();

    // --- Links panel ----------------------------------------------------------
    // The triangle's state: the link labels shown or hidden.
    void setLinksOpen(bool open);
    bool linksOpen() const;
    // Fills the labels as the window opens: the status label's colour, and
    // each link label's text and tooltip from its slot's link file (the
    // edition's link files are installed first when the user has none).
    void AbbreviationsTEXT_Open();
    // A press on a label opens its link in the browser; a link that must
    // not be opened beeps. Never claims the press.
    bool AbbreviationsTEXT_MouseDown(PanelLabel *label);
    // The pointer over a label: the link cursor over a link, the arrow
    // once it leaves any label.
    void AbbreviationsTEXT_MouseEnter(PanelLabel *label);
    void AbbreviationsTEXT_MouseMove(PanelLabel *label);
    void AbbreviationsTEXT_MouseExit(PanelLabel *label);
    void AbbreviationsTRIANGLE_Open();
    void AbbreviationsTRIANGLE_MouseEnter();
    void AbbreviationsTRIANGLE_MouseExit();
    // Runs at every change of the triangle's state, a click or the
    // program's: sets the minimum height, grows or shrinks the window by
    // one column of link labels, shows or hides them.
    void AbbreviationsTRIANGLE_Action();
    // The pointing hand shown over a link, read on first use and kept.
    const QCursor &linkCursor();

    void enableMenuItems(platform::MenuItem &bar) override;

signals:
    // The window went into the mini window.
    void iconized();
    // A click on an entry's correction link: its items of the result map
    // (headword, translation with its senses separated by "; ", search
    // keys, book name), for the correction window.
    void correctionRequested(const QString &headword, const QString &translation, const QString &keys,
                             const QString &book);

public:
    // Controls.
    QWidget *controlGROUP = nullptr;
    SelectAllEditField *FindWordFLD = nullptr;
    QComboBox *kindOfSearchPOP = nullptr;
    SafePopupMenu *chooseDictFilePOP = nullptr;
    Select_Clicked_Word *MainFLD = nullptr;
    QList<PanelLabel *> AbbreviationsTEXT;   // 0: the status label; 1 to 12: links
    QList<QLabel *> text;                // captions of the two popups
    QList<QWidget *> BorderLine;         // hidden edge lines
    QToolButton *AbbreviationsTRIANGLE = nullptr;
    QProgressBar *WorkingARROWS = nullptr;
    QPushButton *FindBTN = nullptr;
    QToolBar *ToolbarDict = nullptr;

    // Properties.
    std::unique_ptr<platform::SpeechChannel> SpeechVoice;
    QString searchedString;
    bool IsWindowToExpand = false;

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend SingleWindow<MainWindow>;
    MainWindow(const WindowServices &services, std::unique_ptr<LookupSession> session);
    // Connects the session's announcements to the controls.
    void followSession();
    // Shows a text and style table in the results view.
    void showResults(const QString &results, const QByteArray &style);
    // A lookup's result has been applied.
    void lookupAnswered();
    void CreateControls();
    void Event_Open();
    bool Event_CancelClose(bool quitting);
    void Event_Close();
    void AddMenuHandlers();
    void lookupRunningChanged(bool running);
    void settleLayout() const;
    // Selects the found text in the results view and keeps it for Find Again.
    void findInResults(const QString &text);
    // Whether the Alt (Option) key is held down now.
    bool optionKeyDown() const;
    // The selection sheet ended: its choice becomes the selected books.
    void sheetChoiceDone();

    std::unique_ptr<LookupSession> session_;
    std::optional<QCursor> linkCursor_;

    // The lookup holds the results view's click guard while it runs.
    bool lookupHoldsGuard_ = false;

    // The books as the open selection sheet shows and changes them.
    std::shared_ptr<PrefsIntArray> sheetChoice_;
    bool opened_ = false;
    bool closing_ = false;
    bool quitting_ = false;
    // Shown again after being hidden, the window goes back where it was if
    // the desktop places it anew (until then, or for a second).
    std::optional<QPoint> placeToKeep_;
    // Minimized (Window > Minimize) since Show() last showed it.
    bool minimizedSinceShown_ = false;
    // The sheets and dialogs modal to the window that were hidden with it;
    // they come back with it, in front.
    QList<QPointer<QWidget>> hiddenSheets_;
};
