// The file of font numbers is read back at start-up.
#include "dictionary/FontRegistry.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FontRegistry &fonts = FontRegistry::instance();
    fonts.clear();
    fonts.load(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const qint16 id = fonts.GetFontFamilyID(QStringLiteral("DejaVu Sans"));
    if (fonts.fontName(id) != QStringLiteral("DejaVu Sans"))
        __builtin_trap();
    return 0;
}
