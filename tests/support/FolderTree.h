#pragma once

#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

#include <string>
#include <sys/stat.h>

namespace testsupport {

// What stands in a folder, the folder itself among it, one line each:
// owner, mode (a link's own) and path, sorted, as `find -printf '%U %m %p'`
// lists it. Two listings differ when anything was made, removed, given to
// another user or opened.
inline std::string folderTree(const QString &root)
{
    QStringList lines;
    const auto add = [&lines](const QString &path) {
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0)
            lines << QStringLiteral("%1 %2 %3").arg(st.st_uid).arg(st.st_mode & 07777, 0, 8).arg(path);
        else
            lines << QStringLiteral("? ? %1").arg(path);
    };
    add(root);
    QDirIterator entries(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        add(entries.next());
    lines.sort();
    return lines.join(QLatin1Char('\n')).toStdString() + '\n';
}

} // namespace testsupport
