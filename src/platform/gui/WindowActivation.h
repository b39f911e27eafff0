#pragma once

#include <QObject>
#include <QWidget>

namespace platform {

// The window that takes the keys of `window`: the innermost window-modal
// window of its own on screen (a sheet, or a dialog modal to it) that stands
// in front of it, or the window itself when none does. A window behind its
// sheet takes no key.
inline QWidget *keyWindowOf(QWidget *window)
{
    QWidget *front = window;
    for (bool deeper = true; deeper && front;) {
        deeper = false;
        const QObjectList children = front->children();
        for (auto it = children.crbegin(); it != children.crend(); ++it) {
            auto *child = qobject_cast<QWidget *>(*it);
            if (child && child->isWindow() && child->isVisible() && child->windowModality() == Qt::WindowModal) {
                front = child;
                deeper = true;
                break;
            }
        }
    }
    return front;
}

// Raises a shown window and makes it the active one; when a sheet or
// dialog modal to it stands in front of it, that one is raised and
// activated instead, so that the keys typed next reach it. Activating the
// window itself would leave the keys with a window that refuses them.
inline void bringForward(QWidget *window)
{
    window->raise();
    QWidget *keys = keyWindowOf(window);
    if (keys != window)
        keys->raise();
    keys->activateWindow();
}

} // namespace platform
