#include "app/FileTypes.h"

namespace FileTypes {

FileType pUntitledType;
FileType pVirtualvolumeData;
FileType pDictionaryStartupData;
FileType pTextTabSeparatedValues;

namespace {
bool initialized = false;
} // namespace

void _Initialize()
{
    if (initialized)
        return;
    pUntitledType = {QString(), QStringLiteral(".prefs;.pref;.inf"), QStringLiteral("pref"),
                     QStringLiteral("WP1c")};
    pVirtualvolumeData = {QStringLiteral("virtualvolume/data"), QString(), QStringLiteral("bina"), QString()};
    pDictionaryStartupData = {QStringLiteral("Dictionary/StartupData"), QString(), QStringLiteral("stdt"),
                              QStringLiteral("WP1c")};
    pTextTabSeparatedValues = {QStringLiteral("text/tab-separated-values"), QStringLiteral(".tsv"),
                               QStringLiteral("TEXT"), QStringLiteral("????")};
    initialized = true;
}

bool isInitialized()
{
    return initialized;
}

QList<FileType> all()
{
    return {pUntitledType, pVirtualvolumeData, pDictionaryStartupData, pTextTabSeparatedValues};
}

} // namespace FileTypes
