/*
 * Derives an edition's display constants from its edition code: the first letter names the
 * original language, the second the translated one, and the rest is the version. The default
 * constructor passes the build's code and the localized texts to derive, which fills a bare object
 * built through the private Derived constructor. abbreviationsFrom picks one tagged block out of
 * the legend text.
 */
#include "resources/AppTypeConst.h"

#include "edition/Edition.h"
#include "platform/core/RegEx.h"
#include "resources/GlobalTexts.h"
#include "resources/Locales.h"
#include "resources/ResourceItems.h"

#include <QRegularExpression>

// Gathers every localized text derive needs, so derive reads no Locales accessor itself and can
// run on any Texts it is given.
AppTypeConst::Texts AppTypeConst::Texts::fromLocales()
{
    Texts t;
    t.kLangItalian = Locales::kLangItalian();
    t.kLangEnglish = Locales::kLangEnglish();
    t.kLangSpanish = Locales::kLangSpanish();
    t.kLangGerman = Locales::kLangGerman();
    t.kLangJapanese = Locales::kLangJapanese();
    t.kNameDictionary = Locales::kNameDictionary();
    t.kNameDictionaryJE = Locales::kNameDictionaryJE();
    return t;
}

// Delegating to derive keeps a single derivation path for the build's own edition and for any code
// passed in directly.
AppTypeConst::AppTypeConst()
    : AppTypeConst(derive(QStringLiteral(EDITION_CODE), kJapaneseEnglishEdition, Texts::fromLocales()))
{
}

AppTypeConst AppTypeConst::derive(const QString &code, bool japaneseEnglish, const Texts &texts)
{
    // The tag constructor leaves every field empty; the steps below fill each of them.
    AppTypeConst c{Derived{}};
    // Example: for "eg902", first is "e", second is "g", version is "902" and versionCheckingTag
    // is "egdictionary". A code shorter than two letters gives empty pieces, and so empty language
    // names.
    const QString first = code.left(1);
    const QString second = code.mid(1, 1);
    c.code = code;
    c.version = code.mid(2);
    c.versionCheckingTag = code.left(2) + QStringLiteral("dictionary");
    c.originalLanguage = getLanguageName(first, texts);
    c.originalLanguageE = getLanguageNameE(first);
    // The Japanese-English edition ignores the second letter and names English as the translated
    // language.
    if (japaneseEnglish) {
        c.translatedLanguage = QStringLiteral("English");
        c.translatedLanguageE = QStringLiteral("English");
    } else {
        c.translatedLanguage = getLanguageName(second, texts);
        c.translatedLanguageE = getLanguageNameE(second);
    }
    // Example: "eg902" gives "English-German".
    c.DictTypeE = c.originalLanguageE + QLatin1Char('-') + c.translatedLanguageE;
    // Only the first "%l" of the template is filled. With "%l Dictionary" and "eg902", the name
    // becomes the localized English and German names joined by a hyphen, followed by "
    // Dictionary".
    c.ApplicationName = Globals::FormatString(
        japaneseEnglish ? texts.kNameDictionaryJE : texts.kNameDictionary, QStringLiteral("l"),
        c.originalLanguage + QLatin1Char('-') + c.translatedLanguage);
    return c;
}

QString AppTypeConst::addAppName(const QString &text) const
{
    return Globals::FormatString(text, QStringLiteral("a"), ApplicationName);
}

// Letters are matched case-sensitively, so "I" gives the empty text.
QString AppTypeConst::getLanguageName(const QString &letter, const Texts &texts)
{
    if (letter == QLatin1String("i")) return texts.kLangItalian;
    if (letter == QLatin1String("e")) return texts.kLangEnglish;
    if (letter == QLatin1String("s")) return texts.kLangSpanish;
    if (letter == QLatin1String("g")) return texts.kLangGerman;
    if (letter == QLatin1String("j")) return texts.kLangJapanese;
    return {};
}

QString AppTypeConst::getLanguageName(const QString &letter)
{
    return getLanguageName(letter, Texts::fromLocales());
}

QString AppTypeConst::getLanguageNameE(const QString &letter)
{
    if (letter == QLatin1String("i")) return QStringLiteral("Italian");
    if (letter == QLatin1String("e")) return QStringLiteral("English");
    if (letter == QLatin1String("s")) return QStringLiteral("Spanish");
    if (letter == QLatin1String("g")) return QStringLiteral("German");
    if (letter == QLatin1String("j")) return QStringLiteral("Japanese");
    return {};
}

QString AppTypeConst::abbreviationsFrom(const QString &legend, const QString &editionCode,
                                        const QString &interfaceLanguage)
{
    // Example: edition "eg902" with interface language "English" gives the block "ege", and the
    // text between "<ege>" and "</ege>" is returned.
    const QString block = editionCode.left(2) + interfaceLanguage.left(1).toLower();
    // The block code comes from our own constants; escaped all the same.
    const QString quoted = QRegularExpression::escape(block);
    // [^<]+ stops the body at the first "<", so an empty block, or one that holds markup, does not
    // match and the result is empty.
    const platform::RegEx expression(QLatin1Char('<') + quoted + QStringLiteral(">([^<]+)</")
                                     + quoted + QLatin1Char('>'));
    const auto match = expression.search(legend.toUtf8(), 0);
    return match ? match->subExpression(1) : QString();
}

// Reads the legend item, the edition code constant and the interface language at each call, rather
// than the fields derived at construction.
QString AppTypeConst::getAbbreviations() const
{
    return abbreviationsFrom(ResourceItems::AbbreviationsLabel(), Globals::kAppType2(),
                             Locales::kLangCurrent2());
}
