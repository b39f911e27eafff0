#pragma once

#include "windowmenu/AbstractMenuHandler.h"

#include <QPointer>
#include <QWidget>

#include <string_view>

// A menu handler that acts on one window (Minimize, Zoom, the window's own
// entry). It requires a window when it is made; once the window has gone,
// window() is nullptr and the handler neither claims nor acts.
class WindowBoundMenuHandler : public AbstractMenuHandler {
public:
    QWidget *window() const { return window_.data(); }

protected:
    // The location names the handler's constructor in a logged failure.
    WindowBoundMenuHandler(QWidget *window, std::string_view location);

private:
    QPointer<QWidget> window_;
};
