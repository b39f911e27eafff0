#pragma once

#include "platform/core/HeldFolder.h"

#include <QByteArrayView>
#include <QString>

// Writing a whole file so that it is either the new file or the old one,
// never a part: the bytes go to a temporary file beside it, which is
// written, flushed and synced (every step checked, a full disk included),
// then renamed over the file, and the folder is synced.
//
// The temporary file is named "." + the file's name + ".saving-" + six
// letters or digits, and is locked while it is written; a program killed
// while writing leaves it behind, and removeStaleTemporaryFiles takes such
// leftovers away.
namespace platform {

// Who may read the file that writeFileAtomically writes.
enum class FileAccess {
    // A new file as the umask lets it be; a file that was there keeps its
    // permission bits.
    Kept,
    // The user's own: a new file is 0600; a file that was there keeps only
    // its owner's bits.
    Private,
};

// Writes the bytes as the file at path. A symbolic link at path is
// replaced by the file, never followed. Returns the error (English) and
// leaves the old file as it was on any failure, with no temporary file
// left; empty on success.
QString writeFileAtomically(const QString &path, QByteArrayView bytes, FileAccess access = FileAccess::Kept);
// The same for the file of that name in the folder.
QString writeFileAtomically(const HeldFolder &folder, const QString &name, QByteArrayView bytes,
                            FileAccess access = FileAccess::Kept);
// Whether a file can be written in the folder: a temporary file is made
// there, the bytes are written to it (not synced: a full disk refuses them
// all the same) and it is removed. The error (English), empty when it can.
QString tryWritingIn(const HeldFolder &folder, const QString &name, QByteArrayView bytes = {});

// Removes from the folder (not its subfolders) every regular file whose
// name has the temporary pattern above and that no writer holds locked;
// nothing else is touched. Returns the number of files removed.
int removeStaleTemporaryFiles(const QString &folder);
int removeStaleTemporaryFiles(const HeldFolder &folder);

// Whether a file name has the temporary pattern above.
bool isTemporaryFileName(const QString &name);

} // namespace platform
