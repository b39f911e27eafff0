#pragma once

#include "windowmenu/ProgramWindow.h"
#include "windowmenu/SingleWindow.h"

#include <QDialog>

// The preferences dialog: its title and an OK button; its pages are not
// built yet.
class PreferencesWD : public QDialog, public ProgramWindow, public SingleWindow<PreferencesWD> {
    Q_OBJECT
private:
    friend SingleWindow<PreferencesWD>;
    explicit PreferencesWD(const WindowServices &services);
};
