// Feeds arbitrary bytes to the preferences-file reader. Whatever the reader
// accepts must be written again without error and read back with the very
// same values (read, write, read), and written again to the very same bytes.
#include "prefs/PrefsFileFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Doubles compare by their bits, so that NaN equals itself.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameValue(const PrefValue &a, const PrefValue &b)
{
    if (a.index() != b.index())
        return false;
    return std::visit(
        [&b](const auto &x) {
            using T = std::decay_t<decltype(x)>;
            const T &y = std::get<T>(b);
            if constexpr (std::is_same_v<T, double>)
                return sameBits(x, y);
            else if constexpr (std::is_same_v<T, PrefDate>)
                return sameBits(x.totalSeconds(), y.totalSeconds());
            else if constexpr (std::is_same_v<T, std::shared_ptr<PrefsIntArray>>
                               || std::is_same_v<T, std::shared_ptr<PrefStringArray>>)
                return x && y && x->arr == y->arr;
            else
                return x == y;
        },
        a);
}

bool sameValues(const prefsfile::PrefMap &a, const prefsfile::PrefMap &b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || !sameValue(i->second, j->second))
            return false;
    }
    return true;
}

} // namespace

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
    if (!reread.ok || !sameValues(reread.values, block.values))
        __builtin_trap();
    const prefsfile::Composed twice = prefsfile::compose(QByteArrayView(once.bytes), version, reread.values);
    if (!twice.ok || twice.bytes != once.bytes)
        __builtin_trap();
    return 0;
}
