// Feeds arbitrary bytes to the versions-file parser as the body of a reply.
// A record read holds no TAB in its values, its language section lies
// inside the file, and its version compares without fault.
#include "updatecheck/VersionsFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView file(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString tag = QStringLiteral("egdictionary");
    const QString language = QStringLiteral("English");
    if (const auto section = versionsfile::languageSection(file, tag, language)) {
        if (section->data() < file.data() || section->data() + section->size() > file.data() + file.size())
            __builtin_trap();
    }
    const auto record = versionsfile::readUpdateRecord(file, tag, language);
    if (!record)
        return 0;
    for (const QByteArray *value : {&record->lastversion, &record->downloadurl, &record->titletext, &record->infotext}) {
        if (value->contains('\t'))
            __builtin_trap();
    }
    const auto newer = versionsfile::isNewerVersion(record->lastversion, "902");
    if (newer && *newer != (*versionsfile::parseVersion(record->lastversion) > 902))
        __builtin_trap();
    return 0;
}
