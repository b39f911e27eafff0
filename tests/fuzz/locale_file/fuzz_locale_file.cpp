// The language files of the data directory are outside input.
#include "resources/LocaleFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto parsed = resources::parseLocaleFile(
        std::string_view(reinterpret_cast<const char *>(data), size));
    // Every entry has a key; values never outgrow the input.
    for (const auto &e : parsed.entries) {
        if (e.key.empty() || e.value.size() > size)
            __builtin_trap();
    }
    return 0;
}
