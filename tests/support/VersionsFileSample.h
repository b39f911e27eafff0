#pragma once

#include <QByteArray>

namespace testsupport {

// A versions file of the English-German edition whose English record names
// the given version, with TABs of indentation as the maker writes them.
inline QByteArray versionsFile(const QByteArray &lastversion)
{
    return "<egdictionary>\n<english>\n\t<lastversion>" + lastversion
        + "</lastversion>\n\t<downloadurl>https://dictionary.example.org/download</downloadurl>\n"
          "\t<titletext>Version 9.0.3</titletext>\n\t<infotext>Faster lookups.</infotext>\n"
          "</english>\n</egdictionary>\n";
}

} // namespace testsupport
