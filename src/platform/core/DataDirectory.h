#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <sys/types.h>

// Where the program finds its shipped data (dictionary database, default
// start-up state, pictures, texts) and where the user's own files go.
namespace platform {

// The data directory: the installed data directory as seen from the
// installed program (<dir of the executable>/../share/dictionary with the
// usual layout, alike in the build tree), unless the environment variable
// DICTIONARY_DATA_DIR or setDataDirectory() names another one (tests and
// tools use these).
QString dataDirectory();
void setDataDirectory(const QString &path);

// The user's "Preferences" folder: $XDG_CONFIG_HOME, default ~/.config.
QString preferencesFolder();
// The user's "Application Support" folder: $XDG_DATA_HOME, default ~/.local/share.
QString applicationSupportFolder();
// The user's cache folder: $XDG_CACHE_HOME, default ~/.cache.
QString cacheFolder();

// Makes the folder, and every missing folder above it, closed to others
// (mode 0700). When the folder is there already and is a folder of the
// user's own (not a link), it is closed to others as well. False when no
// folder stands at the path in the end.
bool makePrivateFolder(const QString &path);

// A folder of another user's in which the program would make something.
struct AnotherUsersFolder {
    QString path;
    uid_t owner = 0;
    QString ownerName; // the owner's user name, or "uid <number>"
};

// The first folder that the program would make something in, on its way to
// each of `folders` (empty paths are passed over), that is not the user
// `uid`'s own: the folder itself when it is there (followed when it is a
// link), else the nearest folder above it that is there, in which the
// missing folders would be made. Folders further up are not judged. Root
// is judged as any user is; a folder of root's is another user's too, but
// for a shared folder open to all with the sticky bit (/tmp), where what a
// user makes stays the user's own and no one else's is touched. What stands
// there and is no folder, or cannot be looked at, is left to the making,
// which fails. None when every folder is the user's own.
std::optional<AnotherUsersFolder> anotherUsersFolderOnTheWay(const QStringList &folders, uid_t uid);

} // namespace platform
