#pragma once

#include "windowmenu/ProgramWindow.h"
#include "windowmenu/SingleWindow.h"

#include <QMainWindow>

// The correction window: a window with the program's menu bar that File >
// Close closes. Its fields and the mail it sends are not built yet.
class ModifyEntryWD : public QMainWindow, public ProgramWindow, public SingleWindow<ModifyEntryWD> {
    Q_OBJECT
private:
    friend SingleWindow<ModifyEntryWD>;
    explicit ModifyEntryWD(const WindowServices &services);
};
