#pragma once

#include "mainwindow/FindFieldWindow.h"
#include "support/Controls.h"

#include <QLineEdit>
#include <QPushButton>

// The find dialog's controls, found by their object names.
namespace finddialog {

inline QLineEdit *field(const FindFieldWindow *dialog)
{
    return testsupport::control<QLineEdit>(dialog, QStringLiteral("FindFLD"));
}
// "FindBTN" or "CnacelBTN".
inline QPushButton *button(const FindFieldWindow *dialog, const char *name)
{
    return testsupport::control<QPushButton>(dialog, QString::fromLatin1(name));
}

} // namespace finddialog
