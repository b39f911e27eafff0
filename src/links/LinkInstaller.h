#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace links {

// The folder of the link files inside the per-user data folder.
inline constexpr char16_t kLinksFolderName[] = u"Links";
// Where the installation builds that folder before giving it its name.
inline constexpr char16_t kStagingFolderName[] = u".Links.partial";

QString linksFolderPath(const QString &dataFolder);

// The six language folders inside "Links", always made together, in the
// order they are made.
QStringList languageFolders();

// "01.txt" to "12.txt": the file of a slot.
QString linkFileName(int slot);

// One link file that an edition installs: the text item `text` (a
// resource accessor) goes into `languageFolder` as the file of `slot`.
struct LinkFileItem {
    QString languageFolder;
    int slot = 0;
    QString (*text)() = nullptr;
};

// The link files of an edition, in the order they are written. `edition`
// is an edition code ("eg902") or its two letters; an unknown edition has
// none.
QList<LinkFileItem> editionLinkFiles(QStringView edition);

// Makes the folder "Links" in `dataFolder` with the six language folders
// and the link files of `edition`. All or nothing: everything is written
// into a staging folder that takes the name "Links" only once complete, so
// an installation that stops halfway leaves no "Links" behind and is done
// again at the next start (a staging folder left over is removed first).
// Each item's text is written unchanged, as MacRoman (its letters composed
// with their accents), with one LF after it.
// When anything could not be made, "Links" is missing and the result says
// what and why.
struct InstallResult {
    QString failure;   // English details for the user, empty when all was made
    bool ok() const { return failure.isEmpty(); }
    explicit operator bool() const { return ok(); }
};
InstallResult installLinks(const QString &dataFolder, QStringView edition);
InstallResult installLinks(const QString &dataFolder, const QList<LinkFileItem> &files);

} // namespace links
