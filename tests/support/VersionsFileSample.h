#pragma once

#include "edition/Edition.h"

#include <QByteArray>

namespace testsupport {

// The versions file's tag of this build's edition ("egdictionary").
inline QByteArray productTag()
{
    return QByteArray(EDITION_CODE).left(2) + "dictionary";
}

// A versions file of this build's edition whose English record names the
// given version, with TABs of indentation as the maker writes them.
inline QByteArray versionsFile(const QByteArray &lastversion)
{
    const QByteArray tag = productTag();
    return "<" + tag + ">\n<english>\n\t<lastversion>" + lastversion
        + "</lastversion>\n\t<downloadurl>https://dictionary.example.org/download</downloadurl>\n"
          "\t<titletext>Version 9.0.3</titletext>\n\t<infotext>Faster lookups.</infotext>\n"
          "</english>\n</" + tag + ">\n";
}

} // namespace testsupport
