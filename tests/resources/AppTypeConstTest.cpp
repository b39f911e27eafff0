/*
 * Checks how AppTypeConst::derive turns an edition code, a Japanese-English flag and a set of
 * interface texts into several values: language names, the dictionary type, the application name,
 * the update tag and the version. Every call gets its texts from builtIn() or from a copy of it
 * with some names replaced. This lets the tests tell the fields that follow the texts apart from
 * the fields ending in E, which stay in English. Further tests cover unknown letters, putting the
 * application name in place of %a, the default object built from this build's EDITION_CODE, and
 * picking one block out of the abbreviation legend.
 */
#include "resources/AppTypeConst.h"
#include "edition/Edition.h"

#include <gtest/gtest.h>

namespace {
// Builds the English texts derive sees when nothing is localized, so the localized names it
// returns equal the E names in the first test; both templates put the language pair where %l
// stands.
AppTypeConst::Texts builtIn()
{
    AppTypeConst::Texts t;
    t.kLangItalian = QStringLiteral("Italian");
    t.kLangEnglish = QStringLiteral("English");
    t.kLangSpanish = QStringLiteral("Spanish");
    t.kLangGerman = QStringLiteral("German");
    t.kLangJapanese = QStringLiteral("Japanese");
    t.kNameDictionary = QStringLiteral("%l Dictionary");
    t.kNameDictionaryJE = QStringLiteral("%l Dictionary");
    return t;
}
} // namespace

TEST(AppTypeConst, ConstantsOfAllFourEditions)
{
    // je marks the Japanese-English edition, for which derive takes kNameDictionaryJE instead of
    // kNameDictionary.
    struct Case {
        const char *code; bool je;
        const char *original, *translated, *dictType, *appName, *tag, *version;
    };
    // In each row the code's first two letters give the two languages (e then g gives
    // English-German), the tag is those letters plus "dictionary", and the version is the rest of
    // the code, so "eg902" gives "egdictionary" and "902".
    const Case cases[] = {
        {"ei902", false, "English", "Italian", "English-Italian", "English-Italian Dictionary", "eidictionary", "902"},
        {"eg902", false, "English", "German", "English-German", "English-German Dictionary", "egdictionary", "902"},
        {"es902", false, "English", "Spanish", "English-Spanish", "English-Spanish Dictionary", "esdictionary", "902"},
        {"je902", true, "Japanese", "English", "Japanese-English", "Japanese-English Dictionary", "jedictionary", "902"},
    };
    for (const Case &c : cases) {
        const AppTypeConst a = AppTypeConst::derive(QString::fromLatin1(c.code), c.je, builtIn());
        EXPECT_EQ(a.originalLanguage, QString::fromLatin1(c.original)) << c.code;
        EXPECT_EQ(a.translatedLanguage, QString::fromLatin1(c.translated)) << c.code;
        // With built-in texts the localized and the E names are the same, so one expected value
        // serves both pairs of fields.
        EXPECT_EQ(a.originalLanguageE, QString::fromLatin1(c.original)) << c.code;
        EXPECT_EQ(a.translatedLanguageE, QString::fromLatin1(c.translated)) << c.code;
        // DictTypeE is the two English names joined by a hyphen, and ApplicationName is that pair
        // put into the template in place of %l.
        EXPECT_EQ(a.DictTypeE, QString::fromLatin1(c.dictType)) << c.code;
        EXPECT_EQ(a.ApplicationName, QString::fromLatin1(c.appName)) << c.code;
        EXPECT_EQ(a.versionCheckingTag, QString::fromLatin1(c.tag)) << c.code;
        EXPECT_EQ(a.version, QString::fromLatin1(c.version)) << c.code;
    }
}

TEST(AppTypeConst, LocalizedNamesChangeOnlyTheInterfaceTexts)
{
    AppTypeConst::Texts t = builtIn();
    t.kLangEnglish = QStringLiteral("Englisch");
    t.kLangGerman = QStringLiteral("Deutsch");
    t.kNameDictionary = QStringLiteral("Wörterbuch %l");
    t.kNameDictionaryJE = QStringLiteral("JE %l");
    // With kLangEnglish "Englisch" and kLangGerman "Deutsch", the pair becomes "Englisch-Deutsch",
    // and this template puts it after the word instead of before it.
    const AppTypeConst eg = AppTypeConst::derive(QStringLiteral("eg902"), false, t);
    EXPECT_EQ(eg.ApplicationName, QStringLiteral("Wörterbuch Englisch-Deutsch"));
    EXPECT_EQ(eg.DictTypeE, QStringLiteral("English-German"));   // folder names never change
    // The Japanese-English build takes its own template and a fixed "English".
    const AppTypeConst je = AppTypeConst::derive(QStringLiteral("je902"), true, t);
    // kLangJapanese was left at "Japanese" in t, so only the template shows the change in this
    // result.
    EXPECT_EQ(je.ApplicationName, QStringLiteral("JE Japanese-English"));
}

TEST(AppTypeConst, UnknownLettersAndAddAppName)
{
    // An unknown letter gives an empty name, both from the texts and from the English names.
    EXPECT_EQ(AppTypeConst::getLanguageName(QStringLiteral("x"), builtIn()), QString());
    EXPECT_EQ(AppTypeConst::getLanguageNameE(QStringLiteral("x")), QString());
    const AppTypeConst odd = AppTypeConst::derive(QStringLiteral("xy1"), false, builtIn());
    // With both letters unknown, the two empty names still join around the hyphen, giving "-" and
    // then "- Dictionary".
    EXPECT_EQ(odd.DictTypeE, QStringLiteral("-"));
    EXPECT_EQ(odd.ApplicationName, QStringLiteral("- Dictionary"));

    const AppTypeConst eg = AppTypeConst::derive(QStringLiteral("eg902"), false, builtIn());
    EXPECT_EQ(eg.addAppName(QStringLiteral("About %a")), QStringLiteral("About English-German Dictionary"));
    // Only the first %a is replaced; the second one stays as written.
    EXPECT_EQ(eg.addAppName(QStringLiteral("%a, %a")), QStringLiteral("English-German Dictionary, %a"));
    // A text without %a comes back unchanged.
    EXPECT_EQ(eg.addAppName(QStringLiteral("Help")), QStringLiteral("Help"));
}

TEST(AppTypeConst, ThisBuildUsesItsEdition)
{
    // Default construction derives from this build's EDITION_CODE, so the tag and version follow
    // the same split as in the first test.
    const AppTypeConst build;
    EXPECT_EQ(build.versionCheckingTag, QStringLiteral(EDITION_CODE).left(2) + QStringLiteral("dictionary"));
    EXPECT_EQ(build.version, QStringLiteral(EDITION_CODE).mid(2));
}

TEST(AppTypeConst, AbbreviationLegendPicksTheBlockOfEditionAndLanguage)
{
    // In this legend, a block's tag is the code's two letters plus the lower-case initial of the
    // interface language: <ege> for eg in English and <egg> for eg in German. There is no block
    // for es, so the result is empty, and the carriage returns inside a block are kept.
    const QString legend = QStringLiteral("<eie>it legend</eie>\r<ege>n. noun\rv. verb</ege><egg>Substantiv</egg>");
    EXPECT_EQ(AppTypeConst::abbreviationsFrom(legend, QStringLiteral("eg902"), QStringLiteral("English")),
              QStringLiteral("n. noun\rv. verb"));
    EXPECT_EQ(AppTypeConst::abbreviationsFrom(legend, QStringLiteral("eg902"), QStringLiteral("German")),
              QStringLiteral("Substantiv"));
    EXPECT_EQ(AppTypeConst::abbreviationsFrom(legend, QStringLiteral("es902"), QStringLiteral("English")),
              QString());
}
