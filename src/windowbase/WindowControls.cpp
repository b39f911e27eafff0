#include "windowbase/WindowControls.h"

#include "windowbase/ChasingArrows.h"

#include <QAction>
#include <QPixmap>
#include <QPushButton>
#include <QToolBar>

namespace WindowControls {

QPushButton *pushButton(QWidget *parent, const char *name, const QString &caption, const QRect &frame)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(frame);
    button->setAutoDefault(false);
    return button;
}

QIcon maskedIcon(const ResourceItems::Picture &picture, const ResourceItems::Picture &mask)
{
    const QImage image = ResourceItems::maskedCopy(picture, mask);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

QAction *addToolbarItem(QToolBar *toolbar, const ToolbarItem &item)
{
    QAction *action = toolbar->addAction(maskedIcon(item.icon(), item.mask()), item.caption);
    action->setObjectName(QString::fromLatin1(item.name));
    return action;
}

QProgressBar *busyIndicator(QWidget *parent, const char *name, const QRect &frame)
{
    auto *indicator = new ChasingArrows(parent);
    indicator->setObjectName(QString::fromLatin1(name));
    indicator->setGeometry(frame);
    indicator->setVisible(false);
    return indicator;
}

} // namespace WindowControls
