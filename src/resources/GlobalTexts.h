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

// The text as a sentence of its own, to stand after the program's own
// sentences (the words of the database engine, say, which begin in lower
// case and end without a stop): trimmed, its first letter in upper case, a
// full stop at its end unless it ends with one, a question mark or an
// exclamation mark. The empty text stays empty.
QString asSentence(const QString &text);

} // namespace Globals
