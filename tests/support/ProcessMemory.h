#pragma once

#include <QFile>
#include <QtGlobal>

namespace testsupport {

// Whether a sanitizer's allocator serves the memory: it touches what it
// hands out, so resident memory tells nothing of what the program touched.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitizedAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kSanitizedAllocator = true;
#else
inline constexpr bool kSanitizedAllocator = false;
#endif
#else
inline constexpr bool kSanitizedAllocator = false;
#endif

// GLIBC_TUNABLES for a process (a death test's child) in which memory read
// after it was freed must not read as it was: glibc's allocator fills each
// block it frees (none kept in its per-thread cache, which it would not
// fill). What a sanitizer serves is not affected.
inline constexpr const char *kScribbleFreedMemory = "glibc.malloc.tcache_count=0:glibc.malloc.perturb=165";

// A figure of this process's /proc/self/status in kilobytes ("VmSize:",
// "VmRSS:", "VmHWM:" ...); -1 when it cannot be read.
inline qint64 processStatusKB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Megabytes of address space this process holds.
inline qint64 addressSpaceMB()
{
    const qint64 kb = processStatusKB("VmSize:");
    return kb < 0 ? -1 : kb / 1024;
}

} // namespace testsupport
