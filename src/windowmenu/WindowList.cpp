/*
 * Keeps the front-to-back order of listed top-level windows through an application-wide event
 * filter: every activation or show moves a window to the front. Guarded pointers let destroyed
 * windows drop out. Visibility is checked at read time, so a hidden window keeps its place until
 * it is shown again. count, window(i) and frontNonFloatingWindow all build on frontToBack.
 */
#include "windowmenu/WindowList.h"

#include "platform/gui/FramedWindow.h"

#include <QApplication>
#include <QEvent>

WindowList &WindowList::instance()
{
    // A guarded pointer, so the list is made again if the application deletes it as a child.
    static QPointer<WindowList> list;
    if (!list)
        list = new WindowList;
    return *list;
}

WindowList::WindowList() : QObject(QCoreApplication::instance())
{
    // The windows open already, the active one in front.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (isListed(widget))
            order_.append(widget);
    // The initial order is Qt's list of top-level widgets, not their stacking. Only the active
    // window is moved to the front.
    if (QWidget *active = QApplication::activeWindow(); active && isListed(active))
        toFront(active);
    QCoreApplication::instance()->installEventFilter(this);
}

bool WindowList::isListed(const QWidget *widget)
{
    return platform::isFramedWindow(widget);
}

bool WindowList::isFloating(const QWidget *window)
{
    return window && window->windowType() == Qt::Tool;
}

bool WindowList::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // isWidgetType is checked before the static_cast, so other objects are never cast.
    if ((type == QEvent::WindowActivate || type == QEvent::Show) && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (isListed(widget))
            toFront(widget);
    }
    // The event is never swallowed; it always goes on to its target.
    return QObject::eventFilter(watched, event);
}

void WindowList::toFront(QWidget *window)
{
    // This also purges entries for destroyed windows. For example, [A, null, B] with toFront(B)
    // becomes [B, A].
    order_.removeIf([window](const QPointer<QWidget> &w) { return !w || w == window; });
    order_.prepend(window);
}

QList<QWidget *> WindowList::frontToBack() const
{
    QList<QWidget *> windows;
    for (const QPointer<QWidget> &listed : order_)
        if (QWidget *w = listed.data(); w && w->isVisible())
            windows.append(w);
    return windows;
}

int WindowList::count() const
{
    return int(frontToBack().size());
}

QWidget *WindowList::window(int index) const
{
    const QList<QWidget *> windows = frontToBack();
    // Each call rebuilds the visible list, so this costs a full pass for every index.
    return index >= 0 && index < windows.size() ? windows.at(index) : nullptr;
}

QWidget *WindowList::frontNonFloatingWindow() const
{
    for (QWidget *w : frontToBack())
        if (!isFloating(w))
            return w;
    return nullptr;
}
