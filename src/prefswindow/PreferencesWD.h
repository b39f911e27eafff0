#pragma once

#include <QDialog>

// The preferences dialog. (A first version: its title and an OK button;
// its pages come later.)
class PreferencesWD : public QDialog {
    Q_OBJECT
public:
    // The preferences window, created when none is open.
    static PreferencesWD *instance();

private:
    PreferencesWD();
};
