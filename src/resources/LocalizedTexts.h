#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstddef>
#include <span>

// The localized-text lookup behind the Locales accessors (resources/Locales.h,
// generated from locales/en.txt) and the two localizable constants of the
// global module ("Globals.kAppType2", "Globals.kLangVersion").
//
// The built-in English values are compiled in. The texts of other languages
// live in the data directory as locales/<language>.txt, in the format of
// resources/LocaleFile.h; a file holds only the keys it translates, and every
// other key keeps its built-in value. The interface language is the first of
// the system's UI languages (QLocale::system().uiLanguages(), which follows
// LANGUAGE/LC_ALL/LC_MESSAGES/LANG) that has a file: "de_DE" tries
// locales/de_DE.txt, then locales/de.txt.
namespace resources {

struct BuiltinText {
    const char *key;     // "Locales.kMENUfile"
    const char *value;   // UTF-8
    std::size_t size;    // bytes of value
};

// The built-in table, sorted by key.
std::span<const BuiltinText> builtinTexts();

// The text of a built-in entry in the interface language: the localized
// value when the language file holds the key, otherwise the built-in value.
// Returned as it stands: not trimmed, placeholders not filled.
QString localizedText(const BuiltinText &entry);

// The same by key ("Locales.kMENUfile", "Globals.kAppType2"); the empty text
// for a key that has neither a built-in nor a localized value.
QString localizedText(QStringView key);

// The built-in value of a key, ignoring localized values; empty if unknown.
QString builtinText(QStringView key);

// Chooses the interface language explicitly ("de", "it_IT"); the empty text
// returns to the system's languages. Takes effect at the next read.
void setInterfaceLanguage(const QString &language);

// The language whose file is in use, or the empty text when every text is
// the built-in one.
QString interfaceLanguage();

// Forgets the loaded language file so that the next read loads it again
// (after the data directory or the file changed).
void reloadLocalizedTexts();

// Problems found in the language file last loaded ("de.txt:12: ..."); a bad
// entry is skipped and the rest of the file is used.
QStringList localizedTextProblems();

} // namespace resources

namespace Locales {

// The text of any key ("Globals.kAppType2") in the interface language, or
// `builtin` when no language file gives one. For the localizable constants
// that live outside this table.
QString lookup(const QString &key, const QString &builtin);

} // namespace Locales
