#pragma once

#include "platform/gui/MenuHandlers.h"

#include <QMainWindow>

// The correction window. (A first version: a window with the program's
// menu bar that File > Close closes; its fields and the mailer come later.)
class ModifyEntryWD : public QMainWindow, public platform::MenuCommandTarget {
    Q_OBJECT
public:
    // The open correction window, or a new one.
    static ModifyEntryWD *instance();
    // The open correction window, or nullptr.
    static ModifyEntryWD *existing();

private:
    ModifyEntryWD();
};
