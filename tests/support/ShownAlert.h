#pragma once

#include "platform/gui/SystemServices.h"

#include <QMessageBox>
#include <QString>

namespace testsupport {

// What the desktop's alert showed for a request: it is shown as the
// program shows it, read while it runs, then dismissed.
struct ShownAlert {
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QString informativeText;
    QString button;
};

ShownAlert showAndDismiss(const platform::MessageRequest &request);

} // namespace testsupport
