#pragma once

#include "platform/gui/MenuHandlers.h"
#include "platform/gui/SpeechSynthesizer.h"

#include <QList>
#include <QMainWindow>

#include <memory>

class EIdb;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTextEdit;

// The lookup window. A first version: its controls, title, menu bar,
// status label, busy indicator and dictionary popup, the database it opens
// and the closing that only hides it. The lookup itself, the toolbar, the
// history and the start-up state file come later.
class MainWindow : public QMainWindow, public platform::MenuCommandTarget {
    Q_OBJECT
public:
    // The single main window, created (not yet shown) on the first call.
    static MainWindow *instance();
    // The main window when it exists, or nullptr.
    static MainWindow *existing();
    ~MainWindow() override;

    // Opens the window on its first call (Event_Open), then shows it and
    // brings it to the front.
    void Show();
    bool isOpened() const { return opened_; }

    // The status label: "Found: %f", or "Found %f, displayed %d" when
    // `really` is 1 or more.
    void setFound(int displayed, int really);
    // Shows or hides the busy indicator.
    void SearchArrowsManager(bool b);
    // Refills the dictionary popup from the book list and selects the row
    // of the selected books.
    void updateChooseDictFilePOP();

    void enableMenuItems(platform::MenuItem &bar) override;

    // Controls.
    QLineEdit *FindWordFLD = nullptr;
    QComboBox *kindOfSearchPOP = nullptr;
    QComboBox *chooseDictFilePOP = nullptr;
    QTextEdit *MainFLD = nullptr;
    QList<QLabel *> AbbreviationsTEXT;   // member 0: the status label
    QProgressBar *WorkingARROWS = nullptr;

    // Properties.
    std::unique_ptr<EIdb> theDatabase;
    std::unique_ptr<platform::SpeechChannel> SpeechVoice;
    int FoundDisplayed = 0;
    int FoundReally = 0;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    MainWindow();
    void Event_Open();
    void Event_Close();
    void AddMenuHandlers();

    bool opened_ = false;
};
