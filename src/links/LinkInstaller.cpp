#include "links/LinkInstaller.h"

#include "platform/core/MacRoman.h"
#include "resources/ResourceItems.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

bool abandon(const QString &staging)
{
    removePath(staging);
    return false;
}

// The link files are the user's own: their folders are 0700, the files 0600.
constexpr QFileDevice::Permissions kOwnFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kOwnFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Writes a new file and makes sure its bytes are on the disk before the
// folder that holds it takes its final name.
bool writeNewFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnFile))
        return false;
    const bool written = file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    return written && file.error() == QFileDevice::NoError;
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

bool installLinks(const QString &dataFolder, QStringView edition)
{
    return installLinks(dataFolder, editionLinkFiles(edition));
}

bool installLinks(const QString &dataFolder, const QList<LinkFileItem> &files)
{
    QDir data(dataFolder);
    const QString stagingName = QString::fromUtf16(kStagingFolderName);
    const QString staging = data.filePath(stagingName);
    // What an earlier installation left unfinished is started afresh.
    if (!removePath(staging) || !data.mkdir(stagingName, kOwnFolder))
        return false;
    const QDir stagingDir(staging);
    for (const QString &language : languageFolders()) {
        if (!stagingDir.mkdir(language, kOwnFolder))
            return abandon(staging);
    }
    for (const LinkFileItem &item : files) {
        const QString path = stagingDir.filePath(item.languageFolder + QLatin1Char('/') + linkFileName(item.slot));
        // Composed first: a letter and its accent are one MacRoman letter.
        const QString text = item.text ? item.text().normalized(QString::NormalizationForm_C) : QString();
        const QByteArray bytes = macroman::fromUnicode(text) + '\n';
        if (!writeNewFile(path, bytes))
            return abandon(staging);
    }
    if (!data.rename(stagingName, QString::fromUtf16(kLinksFolderName)))
        return abandon(staging);
    return true;
}

} // namespace links
