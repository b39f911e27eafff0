#pragma once

#include "prefswindow/PreferencesServices.h"
#include "windowbase/ProgramWindow.h"
#include "windowbase/SingleWindow.h"

#include <QDialog>
#include <QList>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSlider;
class QStackedWidget;
class QToolBar;

namespace platform {
class SpeechChannel;
}

// The preferences dialog. A toolbar of three toggle buttons (General,
// Speech, Updates) picks one of three pages; below them stand Restore
// Initial Settings (resets the controls of the shown page), Cancel (closes,
// storing nothing) and OK (stores every page's choices, remembers the page
// and closes).
//
// - General: the results font (the installed families, filled the first
//   time the page is shown) and size, with a preview of the choice.
// - Speech: the voice and the speed (1 to 350 words per minute), with Try.
// - Updates: automatic daily checks on or off, Check Now (the application's
//   update check, which it may start while no other check runs) and the
//   status of the last check.
//
// Edit > Preferences shows it modally; the update window's Disable Checking
// shows it on its Updates page (showPage). While it is open the accessor
// returns the same window with the user's unsaved choices. Closing it ends
// it: the next opening starts again from the settings. Its controls are
// its own; each carries an object name.
class PreferencesWD : public QDialog, public ProgramWindow, public SingleWindow<PreferencesWD> {
    Q_OBJECT
public:
    ~PreferencesWD() override;

    // Shows the window (not modally) in front, on that page, with that
    // page's toolbar button pushed.
    void showPage(int page);
    // The page shown (0 General, 1 Speech, 2 Updates).
    int page() const;

    // Writes the Updates page's status line from the stored date of the
    // last check; runs each time the window becomes active.
    void RefreshControls();

    // The channel of the last Try, none before the first and after a
    // failed one.
    const platform::SpeechChannel *tryVoice() const { return TestVoice.get(); }

    // Ends the window by OK (accepted) or Cancel, Escape or the close box
    // (rejected); a check of its own that is running is dropped first.
    void done(int result) override;

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend SingleWindow<PreferencesWD>;
    explicit PreferencesWD(const WindowServices &services, const PreferencesServices &preferences = {});

    void Layout();
    void CreateControls();
    void createGeneralPage(QWidget *page);
    void createSpeechPage(QWidget *page);
    void createUpdatePage(QWidget *page);
    void PrefToolbar_Open();
    void Event_Open();

    // Shows the page, pushes its button and fills the General page when it
    // is shown the first time.
    void setPage(int page);
    void PrefToolbar_Action(int page);
    void Panel_Change();
    void UpdateTextPreview();

    void LoadInitialSpeechPref();
    void TryBTN_Action();
    void showTryFailure(const platform::SpeechChannel *channel);
    void updateTryButton();
    // The row of the chosen voice, -1 when none is chosen.
    int selectedVoiceRow() const;

    void CheckBTN_Action();
    // The outcomes of the check that Check Now started.
    void UpdateCheck_CallError(int code);
    void UpdateCheck_CallUpdateAvailable();
    // The page busy (its controls and OK and Cancel disabled, the busy
    // indicator shown) or idle, while the check that Check Now started
    // waits for its outcome; Check Now waits while any check runs.
    void setChecking(bool checking);
    void enableCheckButton();
    // Ends the check that Check Now started while its outcome has not
    // arrived: no outcome follows.
    void abortCheck();

    void RestoreButton_Action();
    void CancelBTN_Action();
    void SaveBTN_Action();

    // The controls, each with its name as object name; the toolbar's
    // buttons are named after their pages (General, Speech, Update).
    QToolBar *PrefToolbar = nullptr;
    QStackedWidget *Panel = nullptr;
    QPushButton *CheckBTN = nullptr;
    QPushButton *RestoreButton = nullptr;
    QPushButton *CancelBTN = nullptr;
    QPushButton *SaveBTN = nullptr;
    QLabel *LastCheckTEXT = nullptr;
    QProgressBar *ChasingArrows1 = nullptr;
    QCheckBox *AllowCHK = nullptr;
    QList<QLabel *> text;   // text0 "Speed:", text1 "Voices:", text2 the Updates page's description
    QListWidget *SpeechVoicesLIST = nullptr;
    QSlider *SpeechSpeedSLIDE = nullptr;
    QWidget *SpeechSpeedNOTCH = nullptr;
    QFrame *Separator1 = nullptr;
    QPushButton *TryBTN = nullptr;
    QComboBox *FontsPOPUP = nullptr;
    QComboBox *SizePOPUP = nullptr;
    QFrame *PreviewRECT = nullptr;
    QLabel *PreviewTEXT = nullptr;
    // AccKeyTEXT0 "Show &text as:" and AccKeyTEXT1 "&Size:", whose keys
    // focus the two popups.
    QList<QLabel *> AccKeyTEXT;
    // The toolbar's buttons, in page order.
    QList<QAction *> toolbarItems_;

    std::unique_ptr<platform::SpeechChannel> TestVoice;
    PreferencesServices preferences_;
    // The font popup's rows, as the popup shows them.
    QStringList fontRows_;
    bool speechLoaded_ = false;
};
