#pragma once

#include <QString>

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

} // namespace platform
