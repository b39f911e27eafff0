/*
 * Factories for child controls that sit at fixed frames and carry object names, so they can be
 * found later. The parent given to each takes ownership under Qt's parent rule.
 */
#include "windowmenu/WindowControls.h"

#include <QProgressBar>
#include <QPushButton>

namespace WindowControls {

QPushButton *pushButton(QWidget *parent, const char *name, const QString &caption, const QRect &frame)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(frame);
    // Without auto-default, the button does not become the dialog's default while it has focus, so
    // Return does not press it.
    button->setAutoDefault(false);
    return button;
}

QProgressBar *busyIndicator(QWidget *parent, const char *name, const QRect &frame)
{
    auto *indicator = new QProgressBar(parent);
    indicator->setObjectName(QString::fromLatin1(name));
    indicator->setGeometry(frame);
    // A range of 0 to 0 makes QProgressBar show its busy animation instead of a percentage.
    indicator->setRange(0, 0);
    indicator->setTextVisible(false);
    // The indicator starts hidden; the caller shows it while work runs.
    indicator->setVisible(false);
    return indicator;
}

} // namespace WindowControls
