/*
 * Unit tests of EntryForm's pure helpers and of SuggestionMailer::isComplete, each written as a
 * table of cases checked in a loop. They cover the legend split into four labels, the captions and
 * code of each edition, the sample of each book, the count text, the first chosen book row, the
 * conversion between CR-separated text and field text, and the rule for a complete suggestion. No
 * window is made: every expectation compares a returned value with literal text, so these cases
 * pin down the exact strings the windows show.
 */
#include "resources/AppTypeConst.h"
#include "resources/Locales.h"
#include "suggestions/EntryForm.h"
#include "suggestions/SuggestionMailer.h"

#include <gtest/gtest.h>

namespace {

// Stored texts separate lines with CR (13) while fields show LF, so inputs and expectations are
// built with this character rather than with \n.
const QChar CR(13);

// Builds n numbered items joined by CR, e.g. items(3) is "{1}" CR "{2}" CR "{3}"; n of 0 leaves
// the list empty and gives an empty string.
QString items(int n)
{
    QStringList list;
    for (int i = 1; i <= n; ++i)
        list << QStringLiteral("{%1}").arg(i);
    return list.join(CR);
}

// Joins exactly three lines with CR, the shape of one legend label; lines({}, {}, {}) is just two
// CRs and stands for a label with no items.
QString lines(const QString &a, const QString &b, const QString &c)
{
    return a + CR + b + CR + c;
}

} // namespace

// Each label shows three items; items after the twelfth are not shown and
// a missing item is an empty line.
TEST(EntryForm, LegendSpreadsOverFourLabels)
{
    struct Case {
        int items;
        QStringList labels;
    };
    const QString none = lines({}, {}, {});
    // Fourteen items trace the cut: the labels take {1}-{3}, {4}-{6}, {7}-{9} and {10}-{12}, and
    // {13} and {14} are dropped. Five items leave the second label's third line empty and the last
    // two labels blank. Zero items still give four blank labels, not an empty list.
    const Case cases[] = {
        {14, {lines("{1}", "{2}", "{3}"), lines("{4}", "{5}", "{6}"), lines("{7}", "{8}", "{9}"),
              lines("{10}", "{11}", "{12}")}},
        {5, {lines("{1}", "{2}", "{3}"), lines("{4}", "{5}", {}), none, none}},
        {0, {none, none, none, none}},
    };
    // The item count is streamed into the failure message so that a failing case names itself.
    for (const Case &c : cases)
        EXPECT_EQ(EntryForm::legendLabels(items(c.items)), c.labels) << c.items << " items";
}

// Every edition names its own two languages, the Japanese-English one too.
TEST(EntryForm, CaptionsNameTheEditionsLanguages)
{
    struct Case {
        const char *code;
        const char *headword;
        const char *translation;
    };
    // The cases differ only in the code's first two letters; for je902 English moves to the
    // translation side instead of the entry side.
    const Case cases[] = {
        {"eg902", "English entry:", "German translation:"},
        {"es902", "English entry:", "Spanish translation:"},
        {"ei902", "English entry:", "Italian translation:"},
        {"je902", "Japanese entry:", "English translation:"},
    };
    for (const Case &c : cases) {
        const EntryForm::Captions captions = EntryForm::captions(QString::fromLatin1(c.code));
        EXPECT_EQ(captions.headword, QString::fromLatin1(c.headword)) << c.code;
        EXPECT_EQ(captions.translation, QString::fromLatin1(c.translation)) << c.code;
    }
}

TEST(EntryForm, EditionCodeOfTheEditionConstants)
{
    // Texts come from the locale tables; derive() also takes a flag, computed here as true just
    // for the "je" code.
    const AppTypeConst::Texts texts = AppTypeConst::Texts::fromLocales();
    // Without an edition, editionCode returns an empty string rather than failing.
    EXPECT_EQ(EntryForm::editionCode(nullptr), QString());
    for (const char *code : {"eg902", "es902", "ei902", "je902"}) {
        const QString c = QString::fromLatin1(code);
        const AppTypeConst edition = AppTypeConst::derive(c, c.startsWith(QLatin1String("je")), texts);
        // For each of the four codes, the code given to derive() comes back unchanged from
        // editionCode.
        EXPECT_EQ(EntryForm::editionCode(&edition), c);
    }
}

// Every book of the list gets its sample, "Internet Words" included, whose
// built-in name carries a CR at its end; any other book gets empty fields.
TEST(EntryForm, SampleOfEveryBook)
{
    struct Case {
        QString book;
        EntryForm::Sample sample;
    };
    // The main dictionary's translation has five lines joined by CR, so its sample holds four CRs;
    // NewEntryTest counts the same four in the example window.
    const QString back = QStringLiteral("(n) parte posteriore") + CR + "(pl) spalle" + CR + "(a) arretrato, posteriore"
        + CR + "(av) di dietro, di ritorno" + CR + "(vt, vi) indietreggiare";
    // The third field is empty here, as in every sample but the main dictionary's.
    const EntryForm::Sample internet{QStringLiteral("LLAP"),
                                     QStringLiteral("(= live long and prosper) vivi a lungo e prospera (da StarTrek)"),
                                     {}};
    // Lookup is by exact name: "main dictionary" in lower case, the empty name and a book outside
    // the list all get an all-empty Sample.
    const Case cases[] = {
        {QStringLiteral("Main Dictionary"), {QStringLiteral("back"), back, QStringLiteral("backs posteriori")}},
        {QStringLiteral("Phrase Book"),
         {QStringLiteral("A first-class compartment"), QStringLiteral("Uno scompartimento di prima classe"), {}}},
        {QStringLiteral("American Slang"),
         {QStringLiteral("Can I bum an apple?"), QStringLiteral("Posso scroccarti una mela?"), {}}},
        {QStringLiteral("Business English"),
         {QStringLiteral("administration department"), QStringLiteral("amministrazione"), {}}},
        {QStringLiteral("Internet Words"), internet},
        {Locales::kconstantInternet(), internet},
        {QStringLiteral("Medical Terms"), {}},
        {QStringLiteral("main dictionary"), {}},
        {QString(), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EntryForm::sample(c.book), c.sample) << c.book.toStdString();
}

TEST(EntryForm, CountText)
{
    // The count is formatted without singular agreement, so 1 gives "1 items".
    EXPECT_EQ(EntryForm::countText(0), QStringLiteral("0 items"));
    EXPECT_EQ(EntryForm::countText(1), QStringLiteral("1 items"));
    EXPECT_EQ(EntryForm::countText(12), QStringLiteral("12 items"));
}

// The second row is chosen; a shorter list gets a row it has.
TEST(EntryForm, InitialBookRowExists)
{
    // With no rows the result is -1, QComboBox's index for no current item; one row gives row 0,
    // and any longer list gives row 1.
    EXPECT_EQ(EntryForm::initialBookRow(0), -1);
    EXPECT_EQ(EntryForm::initialBookRow(1), 0);
    EXPECT_EQ(EntryForm::initialBookRow(2), 1);
    EXPECT_EQ(EntryForm::initialBookRow(6), 1);
}

TEST(EntryForm, LineBreaksConvertAtTheFields)
{
    // Two CRs in a row make an empty third line, which must survive the conversion both ways.
    const QString text = QStringLiteral("one") + CR + "two" + CR + CR + "four";
    EXPECT_EQ(EntryForm::toFieldText(text), QStringLiteral("one\ntwo\n\nfour"));
    // fromFieldText exactly undoes toFieldText, so a text read back from a field equals the stored
    // one.
    EXPECT_EQ(EntryForm::fromFieldText(EntryForm::toFieldText(text)), text);
    // A line break typed as a line separator is a line break too.
    EXPECT_EQ(EntryForm::fromFieldText(QStringLiteral("a") + QChar(QChar::LineSeparator) + "b"),
              QStringLiteral("a") + CR + "b");
}

TEST(EntryForm, ASuggestionNeedsHeadwordAndTranslation)
{
    struct Case {
        const char *headword;
        const char *translation;
        bool complete;
    };
    // Only empty strings count as missing: a single space in both fields makes a complete
    // suggestion, so the check does no trimming.
    const Case cases[] = {
        {"", "Haus", false}, {"house", "", false}, {"", "", false}, {" ", " ", true}, {"house", "Haus", true},
    };
    for (const Case &c : cases) {
        // Only kind, word and translation are set; keys and book keep their defaults in every
        // case.
        Suggestion s;
        s.kind = Suggestion::NewEntry;
        s.word = QString::fromLatin1(c.headword);
        s.translation = QString::fromLatin1(c.translation);
        EXPECT_EQ(SuggestionMailer::isComplete(s), c.complete) << '"' << c.headword << "\" \"" << c.translation << '"';
    }
}
