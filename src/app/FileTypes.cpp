/*
 * Builds the program's file-type table afresh on each call; an empty name, extension list or
 * creator code marks a field that type does not have.
 */
#include "app/FileTypes.h"

namespace FileTypes {

QList<FileType> all()
{
    return {
        {QString(), QStringLiteral(".prefs;.pref;.inf"), QStringLiteral("pref"), QStringLiteral("WP1c")},
        {QStringLiteral("virtualvolume/data"), QString(), QStringLiteral("bina"), QString()},
        {QStringLiteral("Dictionary/StartupData"), QString(), QStringLiteral("stdt"), QStringLiteral("WP1c")},
        {QStringLiteral("text/tab-separated-values"), QStringLiteral(".tsv"), QStringLiteral("TEXT"),
         QStringLiteral("????")},
    };
}

} // namespace FileTypes
