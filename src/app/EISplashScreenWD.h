#pragma once

#include "resources/ResourceItems.h"
#include "windowbase/SingleWindow.h"

#include <QDialog>

class BackdropCanvas;
class QTimer;

// The splash window: the edition's picture for one second while the program
// starts. The start-up shows it with SystemServices::execModal; the window
// closes itself at the first tick of its one-second timer and is deleted.
class EISplashScreenWD : public QDialog, public SingleWindow<EISplashScreenWD> {
public:
    // instance(): the open splash window, or a new one (laid out, controls
    // created, open handlers run; not shown).
    // The picture the window shows for this edition.
    static ResourceItems::Picture backdropPicture();

    // Ticks still to come before the window closes; 1 when it opens.
    int theCountDownNumber = 0;

    // The timer's action: counts down, and closes the window at 1.
    void Timer1_Action();

private:
    friend SingleWindow<EISplashScreenWD>;
    EISplashScreenWD();
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void EISplashScreenCanvas_Open();
    void AddMenuHandlers() {}
    void Event_Open();

    // Controls, each with its name as object name.
    BackdropCanvas *EISplashScreenCanvas = nullptr;
    QTimer *Timer1 = nullptr;
};
