// Feeds arbitrary bytes to the preferences-file reader. Whatever the reader
// accepts must be written again without error, read back, and rewritten to
// the very same bytes.
#include "prefs/PrefsFileFormat.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView file(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString version = QStringLiteral("685");
    prefsfile::readIndex(file);
    const prefsfile::Block block = prefsfile::readBlock(file, version);
    if (!block.ok)
        return 0;
    for (const auto &[key, value] : block.values) {
        if (const auto *date = std::get_if<PrefDate>(&value))
            (void)date->toDateTime();
    }
    const prefsfile::Composed once = prefsfile::compose(file, version, block.values);
    if (!once.ok)
        __builtin_trap(); // a file read completely can always be written
    const prefsfile::Block reread = prefsfile::readBlock(once.bytes, version);
    if (!reread.ok || reread.values.size() != block.values.size())
        __builtin_trap();
    const prefsfile::Composed twice = prefsfile::compose(QByteArrayView(once.bytes), version, reread.values);
    if (!twice.ok || twice.bytes != once.bytes)
        __builtin_trap();
    return 0;
}
