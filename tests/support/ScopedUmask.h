#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace testsupport {

// Sets the process's file-creation mask for the lifetime of the object, and
// restores the previous one after.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }
    ScopedUmask(const ScopedUmask &) = delete;
    ScopedUmask &operator=(const ScopedUmask &) = delete;

private:
    mode_t old_;
};

// The permission bits of what stands at the path (a link itself, not its
// target); -1 when nothing does.
inline int permissionBits(const char *path)
{
    struct stat st {};
    return ::lstat(path, &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace testsupport
