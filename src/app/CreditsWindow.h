#pragma once

#include "windowbase/SingleWindow.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The credits: the people who made the program, by role, over one OK
// button. Opened by the about windows' Credits button, shown without
// waiting; OK (or Return) closes and deletes it.
class CreditsWindow : public QDialog, public SingleWindow<CreditsWindow> {
public:
    void PushButton1_Action();

    // The Japanese-English edition's text and its 50 pixels shorter layout;
    // the text's open handler applies it in that edition's build.
    void useJapaneseEnglishLayout();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend SingleWindow<CreditsWindow>;
    CreditsWindow();
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void CreditsTEXT_Open();
    void AddMenuHandlers() {}

    // Controls, each with its name as object name.
    QLabel *CreditsTEXT = nullptr;
    QPushButton *PushButton1 = nullptr;
};
