#pragma once

#include <QApplication>
#include <QStringList>
#include <QWidget>

namespace testsupport {

// The visible top-level window of that class, or nullptr.
template <class Window>
Window *openWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<Window *>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

} // namespace testsupport

namespace testsupport {

// The classes of the windows still alive that the program made and nothing
// else owns (top-level, no parent; popups and tooltips are their openers'),
// shown or not: none once a run or a fixture has ended.
inline QStringList leftoverWindows()
{
    QStringList names;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (!widget->parentWidget() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop)
            names << QString::fromLatin1(widget->metaObject()->className());
    }
    names.sort();
    return names;
}

} // namespace testsupport
