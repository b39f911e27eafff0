/*
 * Checks the pure helpers that build a suggestion's mail: the HTTP request for the versions file,
 * the mailbox read out of that file, the address, the body and the subject. Each is fed hand-built
 * values, and the results are compared byte for byte. The request and recipient tests are
 * parameterised over case tables whose names come from PrintTo and CaseName. The edition test
 * instead derives its values from the program's own edition constants.
 */
#include "suggestions/SuggestionMail.h"

#include "resources/AppTypeConst.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace {

// The version is the code after its two-letter prefix ("eg902" gives "902"), and the versions-file
// tag is that prefix plus "dictionary" ("egdictionary").
SuggestionEdition edition(const QString &code, const QString &name)
{
    return {code, name, code.mid(2), code.left(2) + QStringLiteral("dictionary"), QStringLiteral("English")};
}

// One edition and suggestion kind, with the User-Agent value the request must carry for them.
struct RequestCase {
    const char *name;
    SuggestionEdition edition;
    Suggestion::Kind kind;
    QByteArray userAgent;
};

void PrintTo(const RequestCase &c, std::ostream *os)
{
    *os << c.name;
}

class SuggestionRequest : public testing::TestWithParam<RequestCase> {};

TEST_P(SuggestionRequest, AsksForTheVersionsFile)
{
    const RequestCase &c = GetParam();
    // The request goes to the same path for both kinds, as HTTP/1.1 with only Host and User-Agent,
    // and ends with the blank line that closes the headers.
    EXPECT_EQ(suggestionmail::request(c.kind, c.edition, QStringLiteral("dictionary.example.org")),
              "GET /version_checking/versions.txt HTTP/1.1\r\n"
              "Host: dictionary.example.org\r\n"
              "User-Agent: "
                  + c.userAgent + "\r\n\r\n");
}

// Each edition shares version "902" and interface language "English", so only its code and name
// differ between the cases.
const SuggestionEdition kEG = edition(QStringLiteral("eg902"), QStringLiteral("English-German Dictionary"));
const SuggestionEdition kEI = edition(QStringLiteral("ei902"), QStringLiteral("English-Italian Dictionary"));
const SuggestionEdition kES = edition(QStringLiteral("es902"), QStringLiteral("English-Spanish Dictionary"));
const SuggestionEdition kJE = edition(QStringLiteral("je902"), QStringLiteral("Japanese-English Dictionary"));

// The User-Agent is name/version (language): the Italian case gives "Dizionario/902 (Italiano)".
// The Japanese-English new entry alone expects "(Japanese)" where its correction expects
// "(English)".
INSTANTIATE_TEST_SUITE_P(
    Cases, SuggestionRequest,
    testing::Values(
        RequestCase{"NewEntryEG", kEG, Suggestion::NewEntry, "English-German Dictionary/902 (English)"},
        RequestCase{"CorrectionEG", kEG, Suggestion::Correction, "English-German Dictionary/902 (English)"},
        RequestCase{"NewEntryEI", kEI, Suggestion::NewEntry, "English-Italian Dictionary/902 (English)"},
        RequestCase{"CorrectionEI", kEI, Suggestion::Correction, "English-Italian Dictionary/902 (English)"},
        RequestCase{"NewEntryES", kES, Suggestion::NewEntry, "English-Spanish Dictionary/902 (English)"},
        RequestCase{"CorrectionES", kES, Suggestion::Correction, "English-Spanish Dictionary/902 (English)"},
        RequestCase{"NewEntryJE", kJE, Suggestion::NewEntry, "Japanese-English Dictionary/902 (Japanese)"},
        RequestCase{"CorrectionJE", kJE, Suggestion::Correction, "Japanese-English Dictionary/902 (English)"},
        RequestCase{"CorrectionInItalian",
                    {QStringLiteral("ei902"), QStringLiteral("Dizionario"), QStringLiteral("902"),
                     QStringLiteral("eidictionary"), QStringLiteral("Italiano")},
                    Suggestion::Correction, "Dizionario/902 (Italiano)"}),
    testsupport::CaseName());

// Wraps a raw senditem value in the egdictionary and english sections, so that each case exercises
// only the value against kEG.
QByteArray inSections(const QByteArray &senditem)
{
    return "<egdictionary>\n<english>\n\t<lastversion>902</lastversion>\n\t<senditem>" + senditem
        + "</senditem>\n</english>\n</egdictionary>\n";
}

struct RecipientCase {
    const char *name;
    QByteArray file;
    // An empty optional means the file yields no usable recipient.
    std::optional<QString> mailbox;
};

void PrintTo(const RecipientCase &c, std::ostream *os)
{
    *os << c.name;
}

class SuggestionRecipient : public testing::TestWithParam<RecipientCase> {};

TEST_P(SuggestionRecipient, TakesOnlyAPlainMailboxName)
{
    const RecipientCase &c = GetParam();
    EXPECT_EQ(suggestionmail::readRecipient(c.file, kEG), c.mailbox);
}

const QString kSample = QStringLiteral("sample");

// The cases set the rules a mailbox must keep: tabs are stripped, and only letters, digits and ".
// _ + -" are allowed, up to 64 characters (65 is refused). It may not be empty or begin with "-"
// or "+", and it must be valid UTF-8. Only the first senditem inside the edition's english section
// counts; a closing tag that is absent or comes before its opening one gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SuggestionRecipient,
    testing::Values(
        RecipientCase{"Plain", inSections("sample"), kSample},
        RecipientCase{"TabsRemoved", inSections("\tsam\tple\t"), kSample},
        RecipientCase{"AllAllowedCharacters", inSections("a.b_c+d-e9"), QStringLiteral("a.b_c+d-e9")},
        RecipientCase{"SixtyFourCharacters", inSections(QByteArray(64, 'a')), QString(64, QLatin1Char('a'))},
        RecipientCase{"SixtyFiveCharacters", inSections(QByteArray(65, 'a')), std::nullopt},
        RecipientCase{"Empty", inSections(""), std::nullopt},
        RecipientCase{"BeginsWithAHyphen", inSections("-X"), std::nullopt},
        // `mail` takes a recipient that begins with "+" for a folder and
        // appends the message to that file instead of sending it.
        RecipientCase{"BeginsWithAPlus", inSections("+X"), std::nullopt},
        RecipientCase{"TwoAddresses", inSections("a,b@c"), std::nullopt},
        RecipientCase{"AHeaderAfterALineBreak", inSections("a\nBcc: x"), std::nullopt},
        RecipientCase{"ABlank", inSections("sample "), std::nullopt},
        RecipientCase{"APipe", inSections("|sh"), std::nullopt},
        RecipientCase{"NotUtf8", inSections("\xff\xfe"), std::nullopt},
        RecipientCase{"BeforeTheLanguageNotTaken",
                      "<egdictionary><senditem>early</senditem><english><senditem>sample</senditem>"
                      "<senditem>later</senditem></english></egdictionary>",
                      kSample},
        RecipientCase{"MissingEdition", "<esdictionary><english><senditem>other</senditem></english></esdictionary>",
                      std::nullopt},
        RecipientCase{"MissingLanguage",
                      "<egdictionary><german><senditem>other</senditem></german></egdictionary>"
                      "<esdictionary><english><senditem>other</senditem></english></esdictionary>",
                      std::nullopt},
        RecipientCase{"NoClosingTag", "<egdictionary><english><senditem>sample</english></egdictionary>",
                      std::nullopt},
        RecipientCase{"ClosingBeforeOpening",
                      "<egdictionary><english></senditem>sample<senditem></english></egdictionary>", std::nullopt},
        RecipientCase{"OnlyInTheNextLanguage",
                      "<egdictionary><english></english><german><senditem>other</senditem></german>"
                      "</egdictionary>",
                      std::nullopt}),
    testsupport::CaseName());

// The running program's values come from its edition constants and the
// interface language.
TEST(SuggestionMail, TheEditionOfTheConstants)
{
    const struct {
        const char *code;
        const char *name;
    } cases[] = {
        {"eg902", "English-German Dictionary"},
        {"es902", "English-Spanish Dictionary"},
        {"ei902", "English-Italian Dictionary"},
    };
    for (const auto &c : cases) {
        const QString code = QString::fromLatin1(c.code);
        // The same Locales texts give every edition the interface language "English"; the false
        // argument is passed as it stands in each case.
        const AppTypeConst constants = AppTypeConst::derive(code, false, AppTypeConst::Texts::fromLocales());
        const SuggestionEdition e = SuggestionEdition::of(constants);
        // The tag follows the edition code, so "es902" must give "esdictionary".
        EXPECT_EQ(e.editionCode, code);
        EXPECT_EQ(e.applicationName, QString::fromLatin1(c.name));
        EXPECT_EQ(e.version, QStringLiteral("902"));
        EXPECT_EQ(e.versionCheckingTag, code.left(2) + QStringLiteral("dictionary"));
        EXPECT_EQ(e.interfaceLanguage, QStringLiteral("English"));
    }
}

TEST(SuggestionMail, TheAddressIsTheMailboxAtTheMakersDomain)
{
    // The mailbox goes in front of "@dictionary.example.org" unchanged.
    EXPECT_EQ(suggestionmail::address(kSample), QStringLiteral("sample@dictionary.example.org"));
}

Suggestion newEntry()
{
    Suggestion s;
    s.kind = Suggestion::NewEntry;
    s.book = QStringLiteral("Main Dictionary");
    s.word = QStringLiteral("house");
    // The lone "\r" and the "\r\n" both stand for line breaks: the body shows each line on its
    // own, and the tab-separated form joins them with "; ".
    s.translation = QStringLiteral("Haus\rGeb\u00e4ude\r\nHeim");
    return s;
}

TEST(SuggestionMail, NewEntryBody)
{
    // Empty keys still give a "Keys: " line and leave a trailing tab at the end of the
    // tab-separated line.
    EXPECT_EQ(suggestionmail::body(newEntry()),
              QStringLiteral("---------- ENTRY APPEAREANCE: ------------\n"
                             "\n"
                             "house\n"
                             "Haus\n"
                             "Geb\u00e4ude\n"
                             "Heim\n"
                             "\n"
                             "Keys: \n"
                             "\n"
                             "---------- TAB-SEPARATED ENTRY: ----------\n"
                             "\n"
                             "house\tHaus; Geb\u00e4ude; Heim\t\n"));
}

Suggestion correction()
{
    Suggestion s;
    s.kind = Suggestion::Correction;
    s.book = QStringLiteral("Phrase Book");
    s.oldWord = QStringLiteral("hous");
    s.oldTranslation = QStringLiteral("Haus\rHeim");
    s.oldKeys = QStringLiteral("houses");
    s.word = QStringLiteral("house");
    // Only the word differs from the old entry, so the MODIFIES section of the body must read
    // Word: yes and no for the other two.
    s.translation = s.oldTranslation;
    s.keys = s.oldKeys;
    return s;
}

TEST(SuggestionMail, CorrectionBody)
{
    // A correction shows the old and the new entry in both sections; the MODIFIES section sits
    // between them.
    EXPECT_EQ(suggestionmail::body(correction()),
              QStringLiteral("---------- ENTRY APPEAREANCE: ------------\n"
                             "\n"
                             "OLD:\n"
                             "hous\n"
                             "Haus\n"
                             "Heim\n"
                             "Keys: houses\n"
                             "\n"
                             "NEW:\n"
                             "house\n"
                             "Haus\n"
                             "Heim\n"
                             "Keys: houses\n"
                             "\n"
                             "---------------- MODIFIES: ----------------\n"
                             "\n"
                             "Word: yes\n"
                             "Translation: no\n"
                             "Keys: no\n"
                             "\n"
                             "---------- TAB-SEPARATED ENTRY: ----------\n"
                             "\n"
                             "OLD:\n"
                             "hous\tHaus; Heim\thouses\n"
                             "\n"
                             "NEW:\n"
                             "house\tHaus; Heim\thouses\n"));
}

TEST(SuggestionMail, TheChangeLinesSayWhatDiffers)
{
    struct Case {
        void (*change)(Suggestion &);
        const char *lines;
    };
    // Each change starts from correction(), whose word already differs. Setting the word back
    // isolates the field under test, and the upper-cased word shows that the comparison is
    // case-sensitive.
    const Case cases[] = {
        {[](Suggestion &s) { s.word = s.oldWord; }, "Word: no\nTranslation: no\nKeys: no\n"},
        {[](Suggestion &s) { s.word = s.oldWord; s.translation = QStringLiteral("Haus"); },
         "Word: no\nTranslation: yes\nKeys: no\n"},
        {[](Suggestion &s) { s.word = s.oldWord; s.keys.clear(); }, "Word: no\nTranslation: no\nKeys: yes\n"},
        {[](Suggestion &s) { s.word = s.oldWord.toUpper(); }, "Word: yes\nTranslation: no\nKeys: no\n"},
    };
    for (const Case &c : cases) {
        Suggestion s = correction();
        c.change(s);
        // Only the change lines are checked, with contains(), so the rest of the body stays free.
        EXPECT_TRUE(suggestionmail::body(s).contains(QString::fromLatin1(c.lines))) << c.lines;
    }
}

TEST(SuggestionMail, Subjects)
{
    // The subject names the kind ("Entry Suggestion" or "Entry Modify"), the upper-cased first two
    // letters of the edition code and the book.
    EXPECT_EQ(suggestionmail::subject(newEntry(), QStringLiteral("eg902")),
              QStringLiteral("Entry Suggestion for EG - Main Dictionary"));
    EXPECT_EQ(suggestionmail::subject(correction(), QStringLiteral("es902")),
              QStringLiteral("Entry Modify for ES - Phrase Book"));
    Suggestion internet = correction();
    // A trailing "\r" on the book is dropped from the subject, so it cannot carry a line break
    // into the mail.
    internet.book = QStringLiteral("Internet Words\r");
    EXPECT_EQ(suggestionmail::subject(internet, QStringLiteral("je902")),
              QStringLiteral("Entry Modify for JE - Internet Words"));
    // A line feed inside the book becomes a single space: "Two\nLines" gives "Two Lines".
    internet.book = QStringLiteral("Two\nLines");
    EXPECT_EQ(suggestionmail::subject(internet, QStringLiteral("ei902")),
              QStringLiteral("Entry Modify for EI - Two Lines"));
}

} // namespace
