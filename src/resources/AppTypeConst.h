#pragma once

#include <QString>

// The texts that follow from the edition code, derived once at start-up:
// the application name, the language names, the name of the per-user data
// folders, the version and the update check's product tag.
class AppTypeConst {
public:
    // The localized texts the derivation reads.
    struct Texts {
        QString kLangItalian, kLangEnglish, kLangSpanish, kLangGerman, kLangJapanese;
        QString kNameDictionary;    // "%l Dictionary"
        QString kNameDictionaryJE;  // the Japanese-English edition's template
        static Texts fromLocales();
    };

    // The constants of this build's edition (EDITION_CODE of
    // edition/Edition.h; the Japanese-English alternatives when the build is
    // that edition).
    AppTypeConst();

    // The constants of any edition code; japaneseEnglish picks the
    // Japanese-English alternatives. The constructor calls it with the
    // build's edition.
    static AppTypeConst derive(const QString &code, bool japaneseEnglish, const Texts &texts);

    QString code;   // the edition code itself ("eg902")
    QString ApplicationName;
    QString versionCheckingTag;
    QString version;
    QString originalLanguage;
    QString translatedLanguage;
    QString originalLanguageE;
    QString translatedLanguageE;
    QString DictTypeE;

    // The text with its first "%a" replaced by the application name.
    QString addAppName(const QString &text) const;

    // Interface-language and English name of a language letter ("i", "e",
    // "s", "g", "j"); empty for any other letter.
    static QString getLanguageName(const QString &letter, const Texts &texts);
    static QString getLanguageName(const QString &letter);
    static QString getLanguageNameE(const QString &letter);

    // The abbreviation legend of this edition and interface language: the
    // body of the block <code>...</code> of the legend text, code being the
    // edition letters and the interface language's first letter.
    QString getAbbreviations() const;
    static QString abbreviationsFrom(const QString &legend, const QString &editionCode,
                                     const QString &interfaceLanguage);

private:
    struct Derived {};
    explicit AppTypeConst(Derived) {}
};
