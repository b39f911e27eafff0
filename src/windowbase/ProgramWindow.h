#pragma once

#include "platform/gui/MenuHandlers.h"
#include "prefs/Settings.h"
#include "windowbase/WindowServices.h"

class QWidget;

// What every window of the program shares: the services it was made with,
// the program's menu bar (for the windows that show one) and its frame kept
// in the settings. A window class derives from its Qt window class and from
// this one, and calls these at the moments its design names: the menu bar
// when it is built, the frame when it opens and closes.
class ProgramWindow : public platform::MenuCommandTarget {
public:
    ~ProgramWindow() override;

    const WindowServices &services() const { return services_; }
    // The desktop's services the window was handed.
    platform::SystemServices &system() const { return services_.system; }

protected:
    ProgramWindow(QWidget *window, const WindowServices &services);

    // Shows the program's menu bar in the window, which must be a
    // QMainWindow; the window's handlers and enabling apply to it.
    void installMenuBar();

    // File > Close closes the window.
    void closeOnFileClose();

    // Moves the window to its stored frame (the size too, for the windows
    // that keep it). False, and the window left where it is, when no usable
    // frame is stored: the window then takes its default place.
    bool restoreFrame(Settings::Frame id);
    // Stores the window's frame (place, and size for the windows that keep
    // it).
    void storeFrame(Settings::Frame id);

    WindowServices services_;

private:
    QWidget *window_;
};
