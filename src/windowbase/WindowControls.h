#pragma once

#include "resources/ResourceItems.h"

#include <QIcon>
#include <QRect>
#include <QString>

class QAction;
class QProgressBar;
class QPushButton;
class QToolBar;
class QWidget;

// Controls that several windows place the same way, by name at a fixed
// frame.
namespace WindowControls {

// A push button that Return presses only when it is the window's default
// button.
QPushButton *pushButton(QWidget *parent, const char *name, const QString &caption, const QRect &frame);

// A toolbar icon: the picture with the mask's shape cut out of it (see
// ResourceItems::maskedCopy); a null icon for a missing picture.
QIcon maskedIcon(const ResourceItems::Picture &picture, const ResourceItems::Picture &mask);

// A toolbar button: its object name, its caption and its picture, which
// shows cut to its mask.
struct ToolbarItem {
    const char *name;
    QString caption;
    ResourceItems::Picture (*icon)();
    ResourceItems::Picture (*mask)();
};
QAction *addToolbarItem(QToolBar *toolbar, const ToolbarItem &item);

// The chasing-arrows busy indicator (a ChasingArrows), hidden until the
// window shows it.
QProgressBar *busyIndicator(QWidget *parent, const char *name, const QRect &frame);

} // namespace WindowControls
