#pragma once

#include <QByteArray>
#include <QString>

// A folder reached through an open descriptor rather than its path: the
// files in it are opened, renamed and removed relative to the folder that
// was opened, so that a folder renamed or moved takes them along, and a
// link or another folder put in its place later is never followed. The
// descriptor goes with the object.
//
// A folder may also be reached by its path each time (byPath): the same
// calls then take the path as it is at that moment.
namespace platform {

class HeldFolder {
public:
    // No folder: isHeld() is false and every call on a file in it fails.
    HeldFolder() = default;
    // Opens the folder at path; a link to a folder is followed (what was
    // opened is what counts). On failure none is held and *error (when
    // given) is the errno.
    static HeldFolder open(const QString &path, int *error = nullptr);
    // The folder at path, reached by its path each time; nothing is held.
    static HeldFolder byPath(const QString &path);

    HeldFolder(HeldFolder &&other) noexcept;
    HeldFolder &operator=(HeldFolder &&other) noexcept;
    HeldFolder(const HeldFolder &) = delete;
    HeldFolder &operator=(const HeldFolder &) = delete;
    ~HeldFolder();

    // A second descriptor of the same opened folder (flock locks are shared
    // by the two); one by its path stays one by its path.
    HeldFolder duplicate() const;

    bool isHeld() const { return fd_ >= 0; }
    // What the *at calls take: the held descriptor with nameAt(name), or
    // AT_FDCWD with the full path when the folder goes by its path.
    int descriptor() const;
    QByteArray nameAt(const QString &name) const;

    // Where the folder is now, for the user: the path it was opened at
    // while it is still there, else where the system finds it now (a
    // folder moved), else the path it was opened at.
    QString path() const;
    // A file in it, for the user.
    QString filePath(const QString &name) const;
    // Whether the opened folder has been removed: nothing can be made in
    // it any more. Never for a folder by its path.
    bool isGone() const;
    // Whether the opened folder still stands at its path (also through a
    // link). Always for a folder by its path.
    bool isInPlace() const;

private:
    HeldFolder(int fd, const QString &path) : fd_(fd), path_(path) {}

    int fd_ = -1;
    QString path_;
    bool byPath_ = false;
};

} // namespace platform
