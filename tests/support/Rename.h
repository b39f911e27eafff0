#pragma once

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstdio>

namespace testsupport {

// Renames what stands at `from` (a file, a folder with all it holds, a link
// itself) to `to`, as rename(2) does, failing the test when it cannot;
// where it went.
inline QString renameTo(const QString &from, const QString &to)
{
    EXPECT_EQ(::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
    return to;
}

} // namespace testsupport
