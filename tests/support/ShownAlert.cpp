/*
 * Shows the request through the real desktop services; a 10 ms timer runs while showMessage waits,
 * copies the active message box's texts and accepts it, so that the call returns.
 */
#include "support/ShownAlert.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

namespace testsupport {

ShownAlert showAndDismiss(const platform::MessageRequest &request)
{
    ShownAlert shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Ticks before the box is up do nothing.
        if (!box)
            return;
        shown = {box->windowTitle(), box->icon(), box->text(), box->informativeText(),
                 box->defaultButton() ? box->defaultButton()->text() : QString()};
        box->accept();
    });
    poll.start(10);
    platform::SystemServices desktop;
    desktop.showMessage(request);
    return shown;
}

} // namespace testsupport
