/*
 * Pure helpers that turn an edition code, the abbreviation legend, a book name and counts into
 * what the new-entry and example windows show, and that move line breaks between the program's CR
 * texts and the edit fields' LF. They keep no state: each result depends only on the arguments and
 * the Locales texts.
 */
#include "suggestions/EntryForm.h"

#include "resources/AppTypeConst.h"
#include "resources/Locales.h"

namespace EntryForm {

namespace {

constexpr QChar kCR(13);
constexpr QChar kLF(10);

// Strips every trailing CR or LF, so "Slang\r\r" and "Slang" compare equal; an empty name stays
// empty.
QString withoutTrailingBreaks(QString name)
{
    while (name.endsWith(kCR) || name.endsWith(kLF))
        name.chop(1);
    return name;
}

} // namespace

QString editionCode(const AppTypeConst *edition)
{
    // A null edition gives the empty code, which captions() sends to the English-Italian default.
    return edition ? edition->code : QString();
}

Captions captions(const QString &editionCode)
{
    // "eg902" gives "eg"; a code shorter than two characters is taken whole and falls through to
    // the default.
    const QString letters = editionCode.left(2);
    if (letters == QLatin1String("eg"))
        return {Locales::kNewModifyEntryWDWordLabel1(), Locales::kNewModifyEntryWDTranslateLabel1bis()};
    if (letters == QLatin1String("es"))
        return {Locales::kNewModifyEntryWDWordLabel1(), Locales::kNewModifyEntryWDTranslateLabel1tris()};
    if (letters == QLatin1String("je"))
        return {Locales::kNewModifyEntryWDWordLabel1bis(), Locales::kNewModifyEntryWDTranslateLabel1quater()};
    return {Locales::kNewModifyEntryWDWordLabel1(), Locales::kNewModifyEntryWDTranslateLabel1()};
}

QStringList legendLabels(const QString &legend)
{
    // Worked case "a\rb\rc\rd": label 0 is "a\rb\rc", label 1 is "d\r\r" because value() gives an
    // empty string past the end, and labels 2 and 3 are "\r\r". An empty legend makes all four
    // "\r\r".
    const QStringList items = legend.split(kCR);
    QStringList labels;
    for (int k = 0; k < kLegendLabels; ++k) {
        QStringList lines;
        for (int i = 3 * k; i < 3 * k + 3; ++i)
            lines << items.value(i);
        labels << lines.join(kCR);
    }
    return labels;
}

Sample sample(const QString &bookName)
{
    const QString book = withoutTrailingBreaks(bookName);
    // Both sides are trimmed, then compared exactly and case-sensitively; the checks run in order
    // and the first match wins.
    auto is = [&book](const QString &name) { return book == withoutTrailingBreaks(name); };
    if (is(Locales::kMainWDchooseDictFilePOP3())) {
        const QStringList senses{QStringLiteral("(n) parte posteriore"), QStringLiteral("(pl) spalle"),
                                 QStringLiteral("(a) arretrato, posteriore"),
                                 QStringLiteral("(av) di dietro, di ritorno"),
                                 QStringLiteral("(vt, vi) indietreggiare")};
        return {QStringLiteral("back"), senses.join(kCR), QStringLiteral("backs posteriori")};
    }
    if (is(Locales::kMainWDchooseDictFilePOP2()))
        return {QStringLiteral("A first-class compartment"), QStringLiteral("Uno scompartimento di prima classe"), {}};
    if (is(Locales::kconstantAmericanSlang()))
        return {QStringLiteral("Can I bum an apple?"), QStringLiteral("Posso scroccarti una mela?"), {}};
    if (is(Locales::kconstantIngleseCommerciale()))
        return {QStringLiteral("administration department"), QStringLiteral("amministrazione"), {}};
    if (is(Locales::kconstantInternet()))
        return {QStringLiteral("LLAP"),
                QStringLiteral("(= live long and prosper) vivi a lungo e prospera (da StarTrek)"), {}};
    // All three texts empty, equal to Sample{}.
    return {};
}

QString countText(qsizetype rows)
{
    // No separator is added between the number and the localized word: 12 gives "12" followed by
    // that text.
    return QString::number(rows) + Locales::kBuildDBWDRecordLABEL();
}

int initialBookRow(int rows)
{
    // 5 rows give 1, 1 row gives 0, 0 rows give -1.
    return rows >= 2 ? 1 : rows - 1;
}

QString toFieldText(const QString &text)
{
    QString field = text;
    field.replace(kCR, kLF);
    return field;
}

QString fromFieldText(const QString &fieldText)
{
    QString text = fieldText;
    text.replace(kLF, kCR);
    // Both LF and the Unicode line separator become CR, so either kind of break typed into a field
    // comes back as CR.
    text.replace(QChar(QChar::LineSeparator), kCR);
    return text;
}

} // namespace EntryForm
