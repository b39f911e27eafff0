#include "links/LinkInstaller.h"

#include "platform/core/MacRoman.h"
#include "resources/ResourceItems.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace links {

namespace {

using namespace ResourceItems;

const QString kEnglish = QStringLiteral("English");

// The eight links of the English-German edition fill the top two rows of
// each column; its bottom row (slotNumbers 3, 6, 9, 12) stays empty.
const QList<int> kTwoRowSlots = {1, 2, 4, 5, 7, 8, 10, 11};

QList<LinkFileItem> itemsFor(const QString &folder, const QList<int> &slotNumbers, const QList<QString (*)()> &texts)
{
    QList<LinkFileItem> items;
    for (qsizetype i = 0; i < slotNumbers.size() && i < texts.size(); ++i)
        items.append(LinkFileItem{folder, slotNumbers[i], texts[i]});
    return items;
}

QList<int> allSlots()
{
    QList<int> slotNumbers;
    for (int slot = 1; slot <= 12; ++slot)
        slotNumbers.append(slot);
    return slotNumbers;
}

// Removes whatever stands at `path`: a folder with its contents (a link in
// it is removed, not followed) or a file.
bool removePath(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

// What could not be done to `path`, and why.
QString failedTo(const char *what, const QString &path, const QString &reason)
{
    return QStringLiteral("Could not %1 \"%2\": %3.").arg(QLatin1String(what), QDir::toNativeSeparators(path), reason);
}

// The same with the system's reason, so called at once after the failed call.
QString failedTo(const char *what, const QString &path)
{
    return failedTo(what, path, qt_error_string(errno));
}

InstallResult abandon(const QString &staging, const QString &failure)
{
    removePath(staging);
    return {failure};
}

// The link files are the user's own: their folders are 0700, the files 0600.
constexpr QFileDevice::Permissions kOwnFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOwnFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Writes a new file and makes sure its bytes are on the disk before the
// folder that holds it takes its final name. Returns what failed, or
// nothing.
QString writeNewFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnFile))
        return failedTo("create", path, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        return failedTo("write", path, file.errorString());
    if (::fsync(file.handle()) != 0)
        return failedTo("write", path);
    file.close();
    if (file.error() != QFileDevice::NoError)
        return failedTo("write", path, file.errorString());
    return {};
}

} // namespace

QString linksFolderPath(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QString::fromUtf16(kLinksFolderName));
}

QStringList languageFolders()
{
    return {kEnglish, QStringLiteral("French"), QStringLiteral("German"),
            QStringLiteral("Italian"), QStringLiteral("Japanese"), QStringLiteral("Spanish")};
}

QString linkFileName(int slot)
{
    return QStringLiteral("%1.txt").arg(slot, 2, 10, QLatin1Char('0'));
}

QList<LinkFileItem> editionLinkFiles(QStringView edition)
{
    const QString letters = edition.left(2).toString().toLower();
    if (letters == u"eg") {
        const QList<QString (*)()> texts = {&EGaE, &EGbE, &EGdE, &EGeE, &EGgE, &EGhE, &EGlE, &EGmE};
        return itemsFor(kEnglish, kTwoRowSlots, texts) + itemsFor(QStringLiteral("German"), kTwoRowSlots, texts);
    }
    if (letters == u"es") {
        return itemsFor(kEnglish, allSlots(),
                        {&ESaE, &ESbE, &EScE, &ESdE, &ESeE, &ESfE, &ESgE, &EShE, &ESiE, &ESlE, &ESmE, &ESnE});
    }
    if (letters == u"ei") {
        return itemsFor(kEnglish, allSlots(),
                        {&EIaE, &EIbE, &EIcE, &EIdE, &EIeE, &EIfE, &EIgE, &EIhE, &EIiE, &EIlE, &EImE, &EInE})
            + itemsFor(QStringLiteral("Italian"), allSlots(),
                       {&EIaI, &EIbI, &EIcI, &EIdI, &EIeI, &EIfI, &EIgI, &EIhI, &EIiI, &EIlI, &EImI, &EInI});
    }
    return {};   // the Japanese-English edition has no links
}

InstallResult installLinks(const QString &dataFolder, QStringView edition)
{
    return installLinks(dataFolder, editionLinkFiles(edition));
}

InstallResult installLinks(const QString &dataFolder, const QList<LinkFileItem> &files)
{
    QDir data(dataFolder);
    const QString stagingName = QString::fromUtf16(kStagingFolderName);
    const QString staging = data.filePath(stagingName);
    // What an earlier installation left unfinished is started afresh.
    if (!removePath(staging))
        return {failedTo("remove", staging)};
    if (!data.mkdir(stagingName, kOwnFolder))
        return {failedTo("create the folder", staging)};
    const QDir stagingDir(staging);
    for (const QString &language : languageFolders()) {
        if (!stagingDir.mkdir(language, kOwnFolder))
            return abandon(staging, failedTo("create the folder", stagingDir.filePath(language)));
    }
    for (const LinkFileItem &item : files) {
        const QString path = stagingDir.filePath(item.languageFolder + QLatin1Char('/') + linkFileName(item.slot));
        // Composed first: a letter and its accent are one MacRoman letter.
        const QString text = item.text ? item.text().normalized(QString::NormalizationForm_C) : QString();
        const QByteArray bytes = macroman::fromUnicode(text) + '\n';
        if (const QString failure = writeNewFile(path, bytes); !failure.isEmpty())
            return abandon(staging, failure);
    }
    // Never over anything already there (the system's own rename, so that
    // its reason is the one reported).
    const QString links = linksFolderPath(dataFolder);
    if (::renameat2(AT_FDCWD, QFile::encodeName(staging).constData(), AT_FDCWD, QFile::encodeName(links).constData(),
                    RENAME_NOREPLACE)
        != 0)
        return abandon(staging, failedTo("create the folder", links));
    return {};
}

} // namespace links
