#pragma once

#include "updatecheck/UpdateWindowContent.h"
#include "windowbase/ProgramWindow.h"

#include <QDialog>
#include <QImage>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// The window that tells the user of a newer version: the update's title and
// text, an icon that gives way to two update pictures shown in turn, and
// Download (opens the update's address in the browser), Later and Disable
// Checking (asks for the preferences window's Update page).
//
// Every update found gets a window of its own, shown modally through the
// system services (services().system.execModal(window)); the window
// deletes itself when it closes, by any button or its close box. Whoever
// waits for it connects to QDialog::finished. Its controls are its own;
// each carries an object name.
class VersionCheckResultsWD : public QDialog, public ProgramWindow {
    Q_OBJECT
public:
    VersionCheckResultsWD(const WindowServices &services, const QString &url, const QString &title,
                          const QString &text);

    // The download address as the versions file gave it.
    const QString &updateURL() const { return updateURL_; }

    // The picture the icon shows now.
    updatewindow::Icon icon() const { return icon_; }

signals:
    // Disable Checking was pressed: the preferences window should open on
    // its Update page. The window closes right after.
    void disableCheckingRequested();

private:
    void Layout();
    void CreateControls();
    // One tick of the icon: the next update picture.
    void Timer1_Action();
    void VersChecResWDdisableBTN_Action();
    void VersChecResWDdisableBTN_Open();
    void VersChecResWDcancBTN_Action();
    void VersChecResWDokBTN_Action();
    void Canvas1_Open();
    void showIcon(updatewindow::Icon icon);

    // The controls, each with its name as object name.
    QPushButton *VersChecResWDdisableBTN = nullptr;
    QPushButton *VersChecResWDcancBTN = nullptr;
    QPushButton *VersChecResWDokBTN = nullptr;
    QLabel *UpdateLABEL = nullptr;
    QPlainTextEdit *UpdateTEXT = nullptr;
    QLabel *Canvas1 = nullptr;
    // Repeats every 2500 ms while the window is open; each tick runs
    // Timer1_Action.
    QTimer *Timer1 = nullptr;

    QString updateURL_;
    // The application icon in the shape of its mask: a copy, so that the
    // program's shared picture stays as it is.
    QImage applicationIcon_;
    updatewindow::Icon icon_ = updatewindow::Icon::Application;
};
