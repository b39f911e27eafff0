/*
 * Builds controls at a fixed frame under a given object name. A toolbar item's picture is left to
 * the toolbar's single ToolbarPictures, which redraws it when the palette or style changes.
 */
#include "windowbase/WindowControls.h"

#include "windowbase/ChasingArrows.h"
#include "windowbase/ToolbarPictures.h"

#include <QAction>
#include <QPushButton>
#include <QToolBar>

namespace WindowControls {

QPushButton *pushButton(QWidget *parent, const char *name, const QString &caption, const QRect &frame)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(frame);
    // Without auto-default, a focused button that is not the default is not pressed by Return.
    button->setAutoDefault(false);
    return button;
}

QAction *addToolbarItem(QToolBar *toolbar, const ToolbarItem &item)
{
    QAction *action = toolbar->addAction(item.caption);
    action->setObjectName(QString::fromLatin1(item.name));
    ToolbarPictures::of(toolbar)->follow(action, item);
    return action;
}

QProgressBar *busyIndicator(QWidget *parent, const char *name, const QRect &frame)
{
    auto *indicator = new ChasingArrows(parent);
    indicator->setObjectName(QString::fromLatin1(name));
    indicator->setGeometry(frame);
    // Hidden until the window shows it.
    indicator->setVisible(false);
    return indicator;
}

} // namespace WindowControls
