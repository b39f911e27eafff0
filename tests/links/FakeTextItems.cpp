#include "FakeTextItems.h"

#include "platform/core/DataDirectory.h"
#include "links/LinkLabel.h"
#include "resources/ResourceItems.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

FakeTextItems::FakeTextItems()
{
    // QFile does not create folders, so "texts" must exist before writeFile, which asserts that
    // its open succeeds.
    QDir(dir_.path()).mkdir(QStringLiteral("texts"));
    // The link items of the four editions: 169 to 176 and 185 to 220.
    for (int item = 169; item <= 220; ++item) {
        // Items 177 to 184 get no file: the loop spans 169 to 220 but writes only the two ranges.
        if (item <= 176 || item >= 185)
            writeFile(dir_.filePath(QStringLiteral("texts/%1.txt").arg(item)), text(item).toUtf8());
    }
    platform::setDataDirectory(dir_.path());
    ResourceItems::releaseResourceItems();
}

FakeTextItems::~FakeTextItems()
{
    // Release first, while the directory is still set, so no item read from dir_ outlives this
    // object.
    ResourceItems::releaseResourceItems();
    platform::setDataDirectory(QString());
}

QString FakeTextItems::text(int item)
{
    return QStringLiteral("Caption %1\nhttps://n.example/%1\nTip %1").arg(item);
}

QByteArray FakeTextItems::linkFile(int item)
{
    return text(item).toLatin1() + '\n';
}

QString FakeTextItems::labelText(int item)
{
    // Only caption and address, joined by CR CR; the tip line becomes the tooltip instead.
    return QStringLiteral("Caption %1\r\rhttps://n.example/%1").arg(item);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // EXPECT, not ASSERT: a failed open is reported and the result is then empty bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT in a void helper returns from writeFile only; the calling test keeps running after
    // the failure is recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

namespace links {

namespace {
std::string quoted(const QString &s)
{
    QString shown = s;
    // Escaping makes the CR CR inside label texts visible in failure output.
    shown.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return '"' + shown.toStdString() + '"';
}
} // namespace

void PrintTo(const LinkLabel &label, std::ostream *os)
{
    *os << "{text " << quoted(label.text) << ", tooltip " << quoted(label.toolTip) << '}';
}

void PrintTo(const LinkFile &file, std::ostream *os)
{
    *os << '{' << quoted(file.caption) << ", " << quoted(file.address) << ", " << quoted(file.toolTip) << '}';
}

} // namespace links
