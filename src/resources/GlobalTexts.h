#pragma once

#include <QString>

// The global module's helpers for texts, shared by the windows and the
// edition constants: the two localizable constants of the module and the
// filling of a placeholder.
namespace Globals {

// Localizable constants, looked up at each read: the edition code
// ("eg902") and the folder name of the interface language among the link
// folders ("English").
QString kAppType2();
QString kLangVersion();

// The template with its first "%" + key replaced by the value; the
// template unchanged when it holds no such placeholder.
QString FormatString(const QString &templateText, const QString &key, const QString &value);

} // namespace Globals
