#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <string>

struct sqlite3;

// What the engine adds to every SQLite connection:
// - regexp(pattern, text), which SQLite calls for "text REGEXP pattern":
//   platform::RegEx with its default options (UTF, caseless, "^" and "$"
//   at the ends of the text only); the compiled pattern (JIT where
//   available) is kept with the statement.
// - dict_lower(text): Unicode lower case (QString::toLower).
// - dict_concat(a, b, ...): the texts joined, a missing value counting as
//   empty.
// - the collation "dict": dictionary order (see dictCompare).
// - the table-valued function dict_rowids(list): the record ids of a
//   std::vector<sqlite3_int64> bound with sqlite3_bind_pointer and
//   the type kRowidListType, one row each in the list's order.
// The functions are deterministic and innocuous, so that generated columns
// may use them.
namespace engine {

inline constexpr const char *kCollationName = "dict";
inline constexpr const char *kRowidListType = "dict_rowids";

void registerExtensions(sqlite3 *db);

// Empty when the pattern compiles as REGEX compiles it (platform::RegEx
// with its default options), otherwise the reason.
QString checkPattern(const QString &pattern);

// Decodes the code point at p (which must be before end) and moves p past
// it; an invalid byte decodes as 0xDC00 plus the byte (a lone surrogate,
// never a real character) and moves p by one.
char32_t decodeUtf8(const unsigned char *&p, const unsigned char *end);

// Dictionary order of two UTF-8 texts: first by the texts with accents
// removed and case folded ("ß" as "ss"), so that "Äpfel", "apfel" and
// "Apfel" stand together between "apfe" and "apfz"; equal keys then by
// their accents (the plain letter first), then by case (lower case first),
// and at last by their bytes, so that only identical texts compare equal.
int dictCompare(const char *a, int aLength, const char *b, int bLength);
int dictCompare(const QByteArray &a, const QByteArray &b);

// The search index's folding of a UTF-8 text, appended to out: every
// character as its base letter in lower case (accents dropped, "ß" and "ẞ"
// as "ss" or as "ß", the long s as "s"), combining marks left out. Two
// characters that REGEX takes as the same letter ignoring case always fold
// alike.
enum class SharpS { AsSs, Kept };
void foldForIndex(const char *text, int length, std::string &out, SharpS sharpS = SharpS::AsSs);

} // namespace engine
