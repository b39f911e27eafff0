#pragma once

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

namespace testsupport {

// A window's control found by its object name, as a user's script would
// find it; a failure of the test when the window has none of that class.
template <class Control>
Control *control(const QObject *window, const QString &name)
{
    Control *found = window->findChild<Control *>(name);
    EXPECT_NE(found, nullptr) << "no control " << name.toStdString();
    return found;
}

} // namespace testsupport
