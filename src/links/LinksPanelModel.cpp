/*
 * Loads the twelve link labels at startup. When "Links" is not a folder, it first installs the
 * edition's files and keeps any failure text. It then chooses one language folder and reads 01.txt
 * to 12.txt from it into the slots. Because a failed install leaves "Links" missing, the reads
 * find nothing and the labels stay empty.
 */
#include "links/LinksPanelModel.h"

#include "links/LinkInstaller.h"

#include <QDir>
#include <QFileInfo>

namespace links {

namespace {

// The interface language's folder name comes from a translation: it must
// name a folder inside "Links", never a path leading elsewhere.
bool isPlainFolderName(const QString &name)
{
    // Rejects "", ".", ".." and any name with a slash or NUL, so filePath() stays one level under
    // "Links". For example, "../x" is refused and English is used.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(QLatin1Char('/'))
        && !name.contains(QChar(u'\0'));
}

bool isFolderWithItems(const QString &path)
{
    if (!QFileInfo(path).isDir())
        return false;
    // Hidden and system entries count too. A folder holding only a dotfile is still chosen; only
    // an empty folder falls back to English.
    return !QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

LinksPanelModel LinksPanelModel::load(const QString &dataFolder, const QString &languageFolder, QStringView edition)
{
    const QString links = linksFolderPath(dataFolder);
    LinksPanelModel model;
    if (!QFileInfo(links).isDir())
        model.installFailure_ = installLinks(dataFolder, edition).failure;

    model.folder_ = chooseLanguageFolder(links, languageFolder);
    const QDir folder(model.folder_);
    for (int slot = 1; slot <= kLinkSlots; ++slot) {
        if (const auto file = LinkFile::read(folder.filePath(linkFileName(slot))))
            model.labels_[static_cast<size_t>(slot - 1)] = LinkLabel::fromFile(*file);
    }
    return model;
}

QString LinksPanelModel::chooseLanguageFolder(const QString &linksFolder, const QString &languageFolder)
{
    const QDir links(linksFolder);
    if (isPlainFolderName(languageFolder)) {
        const QString chosen = links.filePath(languageFolder);
        if (isFolderWithItems(chosen))
            return chosen;
    }
    return links.filePath(QStringLiteral("English"));
}

const LinkLabel &LinksPanelModel::label(int slot) const
{
    // One shared empty label, so that an out-of-range slot can still be answered by reference.
    static const LinkLabel kNone;
    if (slot < 1 || slot > kLinkSlots)
        return kNone;
    return labels_[static_cast<size_t>(slot - 1)];
}

} // namespace links
