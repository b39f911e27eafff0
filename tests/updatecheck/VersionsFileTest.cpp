/*
 * Tests the versions-file reader. readUpdateRecord pulls the four items of one edition's language
 * section out of tag-marked bytes, languageSection and item serve the correction mailer's wider
 * search, text turns raw bytes into a string, and isNewerVersion compares two version strings as
 * numbers. The parameterised suites set out the rules through named cases: which section counts,
 * which items are taken, how whitespace is handled, and which inputs give no answer at all. The
 * PrintTo overloads name each case by its label or by its two versions.
 */
#include "updatecheck/VersionsFile.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

using versionsfile::isNewerVersion;
using versionsfile::readUpdateRecord;

namespace {

// Builds the four items a record needs in the order lastversion, downloadurl, titletext, infotext;
// only the version and the address vary, with the title always New and the text always Better.
QByteArray items(const QByteArray &version, const QByteArray &url = "https://d.example/903")
{
    return "<lastversion>" + version + "</lastversion><downloadurl>" + url
        + "</downloadurl><titletext>New</titletext><infotext>Better</infotext>";
}

// A file and the record expected from it; when found is false, readUpdateRecord gives no value and
// the other fields go unchecked. downloadurl defaults to the address items() writes.
struct RecordCase {
    const char *name;
    QByteArray file;
    bool found;
    QByteArray lastversion;
    QByteArray downloadurl = "https://d.example/903";
};

// Prints only the label, so a case is shown by its name rather than by its bytes.
void PrintTo(const RecordCase &c, std::ostream *os)
{
    *os << c.name;
}

class VersionsFileRecord : public testing::TestWithParam<RecordCase> {};

TEST_P(VersionsFileRecord, ReadsTheEditionsLanguageSection)
{
    const RecordCase &c = GetParam();
    // The edition and language are asked for as EGdictionary and English, while the files use
    // egdictionary and english tags, so the tag match ignores case.
    const auto record = readUpdateRecord(c.file, QStringLiteral("EGdictionary"), QStringLiteral("English"));
    ASSERT_EQ(record.has_value(), c.found);
    if (!record)
        return;
    EXPECT_EQ(record->lastversion, c.lastversion);
    EXPECT_EQ(record->downloadurl, c.downloadurl);
    EXPECT_EQ(record->titletext, "New");
    EXPECT_EQ(record->infotext, "Better");
}

// Items may come in any order. Tabs are removed but line breaks kept, so a tab before 903 and a
// break after it read as 903 followed by a break. Only the edition's first section is searched,
// and the first occurrence of an item in the language section counts. An item outside that
// section, closed before it opens, or absent, leaves no record. So do sections closed out of
// order, an edition never closed, and an empty file.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionsFileRecord,
    testing::Values(
        RecordCase{"Plain", "<egdictionary><english>" + items("903") + "</english></egdictionary>", true, "903"},
        RecordCase{"ItemsInAnyOrder",
                   "<egdictionary><english><infotext>Better</infotext><titletext>New</titletext>"
                   "<downloadurl>https://d.example/903</downloadurl><lastversion>903</lastversion>"
                   "</english></egdictionary>",
                   true, "903"},
        RecordCase{"TabsRemovedLineBreaksKept",
                   "<egdictionary>\n\t<english>\n\t\t" + items("\t903\n", "\thttps://d.example/\t903")
                       + "\n\t</english>\n</egdictionary>",
                   true, "903\n"},
        RecordCase{"FirstOccurrenceInTheSectionCounts",
                   "<egdictionary><english>" + items("903") + items("904") + "</english></egdictionary>", true,
                   "903"},
        RecordCase{"ItemBeforeTheLanguageIsNotTaken",
                   "<egdictionary><lastversion>999</lastversion><english>" + items("903")
                       + "</english></egdictionary>",
                   true, "903"},
        RecordCase{"OtherLanguagesAndEditionsAround",
                   "<esdictionary><english>" + items("777") + "</english></esdictionary><egdictionary><german>"
                       + items("888") + "</german><english>" + items("903") + "</english></egdictionary>",
                   true, "903"},
        RecordCase{"LanguageOnlyInALaterSectionOfTheEditionIsNotTaken",
                   "<egdictionary><german>" + items("888") + "</german></egdictionary><egdictionary><english>"
                       + items("903") + "</english></egdictionary>",
                   false, {}},
        RecordCase{"MissingEditionIsNotTakenFromAnother",
                   "<esdictionary><english>" + items("903") + "</english></esdictionary>", false, {}},
        RecordCase{"MissingLanguageIsNotTakenFromAnotherEdition",
                   "<egdictionary><german>" + items("888") + "</german></egdictionary><esdictionary><english>"
                       + items("903") + "</english></esdictionary>",
                   false, {}},
        RecordCase{"LanguageClosedOnlyAfterTheEditionEnds",
                   "<egdictionary><english>" + items("903") + "</egdictionary></english>", false, {}},
        RecordCase{"ItemAfterTheLanguageSectionIsNotTaken",
                   "<egdictionary><english><lastversion>903</lastversion><downloadurl>u</downloadurl>"
                   "<titletext>New</titletext></english><german><infotext>Better</infotext></german>"
                   "</egdictionary>",
                   false, {}},
        RecordCase{"ItemMissing",
                   "<egdictionary><english><lastversion>903</lastversion><downloadurl>u</downloadurl>"
                   "<titletext>New</titletext></english></egdictionary>",
                   false, {}},
        RecordCase{"ItemClosedBeforeItOpens",
                   "<egdictionary><english><downloadurl>https://d.example/903</downloadurl><titletext>New"
                   "</titletext><infotext>Better</infotext></lastversion>903<lastversion></english>"
                   "</egdictionary>",
                   false, {}},
        RecordCase{"EditionNeverClosed", "<egdictionary><english>" + items("903") + "</english>", false, {}},
        RecordCase{"Empty", "", false, {}}),
    testsupport::CaseName());

// The correction mailer looks for its language in every section of the
// edition, until one holds it.
TEST(VersionsFileSection, TheMailersSearchGoesOnIntoLaterSectionsOfTheEdition)
{
    // Two egdictionary sections in a row, with English only in the second.
    const QByteArray file = "<egdictionary><german><senditem>de</senditem></german></egdictionary>"
                            "<egdictionary><english><senditem>en</senditem></english></egdictionary>";
    // The section comes back as bytes, from which item reads senditem.
    const auto section = versionsfile::languageSection(file, QStringLiteral("egdictionary"), QStringLiteral("English"));
    ASSERT_TRUE(section.has_value());
    EXPECT_EQ(versionsfile::item(*section, "senditem"), QByteArray("en"));
}

// A value is UTF-8 when its bytes are, else MacRoman: a file written on a
// Mac shows its accented letters, not replacement characters.
TEST(VersionsFileText, UTF8OrElseMacRoman)
{
    // Plain ASCII, valid UTF-8, bytes that are not valid UTF-8 and so read as MacRoman to the same
    // text, a sequence cut short that falls back as well, and empty bytes giving an empty string.
    const std::pair<QByteArray, QString> cases[] = {
        {"Faster lookups.", QStringLiteral("Faster lookups.")},
        {"Gr\xc3\xb6\xc3\x9f" "er f\xc3\xbcr Sie", QStringLiteral("Größer für Sie")},
        {"Gr\x9a\xa7" "er f\x9fr Sie", QStringLiteral("Größer für Sie")},
        {"Caf\xc3", QStringLiteral("Caf√")},   // a UTF-8 sequence cut short
        {"", QString()},
    };
    // A failure prints the bytes in hex, since the non-UTF-8 cases would not print readably.
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(versionsfile::text(bytes), text) << bytes.toHex().toStdString();
}

// newer is empty when either version can't be read as a number, and true or false otherwise.
struct VersionCase {
    const char *latest;
    const char *running;
    std::optional<bool> newer;
};

// "902\n" shows as 902\n, so that the case's name stays on one line.
void PrintTo(const VersionCase &c, std::ostream *os)
{
    const auto shown = [](const char *text) {
        return QByteArray(text).replace('\n', "\\n").replace('\r', "\\r").replace('\t', "\\t").toStdString();
    };
    *os << shown(c.latest) << " against " << shown(c.running);
}

class VersionComparison : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionComparison, ComparesAsNumbers)
{
    const VersionCase &c = GetParam();
    // Quotes around both strings make any surrounding whitespace visible in a failure.
    EXPECT_EQ(isNewerVersion(c.latest, c.running), c.newer) << '"' << c.latest << "\" against \"" << c.running << '"';
}

// Versions compare by value: 1000 is newer than 902 even though the string 1000 sorts before 902,
// and 0902 equals 902. Spaces, tabs, \r and \n around the digits are ignored. Dots, letters, a
// sign, an empty string on either side, and a twenty-digit number too large for a 64-bit integer
// give no answer.
INSTANTIATE_TEST_SUITE_P(Cases, VersionComparison,
                         testing::Values(VersionCase{"903", "902", true},
                                         VersionCase{"902", "902", false},
                                         VersionCase{"901", "902", false},
                                         VersionCase{"1000", "902", true},
                                         VersionCase{"0902", "902", false},
                                         VersionCase{"902\n", "902", false},
                                         VersionCase{"\t 903\r\n", "902", true},
                                         VersionCase{"9.0.3", "902", std::nullopt},
                                         VersionCase{"903a", "902", std::nullopt},
                                         VersionCase{"-903", "902", std::nullopt},
                                         VersionCase{"+903", "902", std::nullopt},
                                         VersionCase{"", "902", std::nullopt},
                                         VersionCase{"99999999999999999999", "902", std::nullopt},
                                         VersionCase{"903", "", std::nullopt}));

} // namespace
