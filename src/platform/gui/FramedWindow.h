#pragma once

#include <QWidget>

namespace platform {

// A top-level widget the desktop gives a frame of its own: a window, a
// dialog, a sheet, a drawer or a tool window (not a popup, tooltip or
// splash screen).
inline bool isFramedWindow(const QWidget *widget)
{
    if (!widget || !widget->isWindow())
        return false;
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

} // namespace platform
