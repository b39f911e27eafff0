/*
 * Checks the Locales constants and the resources functions behind them: each constant reads its
 * built-in English text byte for byte unless a language file in the data directory's locales
 * folder gives its key a value. The fixture makes a temporary data directory with an empty locales
 * folder and sets the interface language to "xx". A test therefore puts a file at locales/xx.txt
 * and reloads the texts before reading them. Further tests cover the fallback from a regional
 * name, a language name that contains a path, files that are not regular or are too large, and a
 * file of many bad lines.
 */
#include "resources/Locales.h"
#include "resources/LocaleFile.h"
#include "resources/LocalizedTexts.h"
#include "edition/Edition.h"

#include "platform/core/DataDirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// One row per constant: its name for failure messages, the Locales function that returns it, and
// its expected text as UTF-8 bytes.
struct Expected {
    const char *name;
    QString (*read)();
    const char *utf8;
};

// #name turns the constant into the row's name string and &Locales::name takes its reader, so each
// row names its constant only once.
#define TEXT(name, value) Expected{#name, &Locales::name, value}

// The English texts, byte for byte. Departures from the first wording of
// the program: "occured" is spelt "occurred" and "Un error" reads "An
// error", the update page's description reads "Checking requires", the
// engine message names our database engine instead of a product we no
// longer use, and the new-entry window's keys note and alert read "will not
// be shown", "have to be" and "Translation".
const Expected kExpected[] = {
    TEXT(kLangItalian, "Italian"),
    TEXT(kLangEnglish, "English"),
    TEXT(kLangSpanish, "Spanish"),
    TEXT(kLangGerman, "German"),
    TEXT(kLangJapanese, "Japanese"),
    TEXT(kLangCurrent, "English"),
    TEXT(kLangCurrent2, "English"),
    TEXT(kMENUfile, "File"),
    TEXT(kMENUFileCheckUpdates, "Check for Updates"),
    TEXT(kMENUFileClose, "Close"),
    TEXT(kMENUFileQuit, "Quit %a"),
    TEXT(kMENUEdit, "Edit"),
    TEXT(kMENUEditUndo, "Undo"),
    TEXT(kMENUEditCut, "Cut"),
    TEXT(kMENUEditCopy, "Copy"),
    TEXT(kMENUEditPaste, "Paste"),
    TEXT(kMENUEditClear, "Clear"),
    TEXT(kMENUEditSelectAll, "Select All"),
    TEXT(kMENUEditSpeak, "Speak"),
    TEXT(kMENUEditFind, "Find in Field"),
    TEXT(kMENUEditFindAgain, "Find in Field Again"),
    TEXT(kMENUEditPreferences, "Preferences..."),
    TEXT(kMENUEditFindClipboard, "Find Clipboard"),
    TEXT(klabelmenuwindow0, "Window"),
    TEXT(kMENUApple, "About %a"),
    TEXT(kMENUHelpManual2, "%a Help"),
    TEXT(kMENUFileVisitUs, "Visit Tarvex"),
    TEXT(klabelmenuwindow2, "Minimize"),
    TEXT(klabelmenuwindowIconize, "Iconize"),
    TEXT(klabelmenuwindow1, "Zoom"),
    TEXT(klabelmenuwindow3, "Bring All to Front"),
    TEXT(kSorryNoAvailableDictsQuitBTN, "Quit"),
    TEXT(kSorryValentinaWasNotInitializedTEXT, "Sorry, the database engine was not initialized."),
    TEXT(kSorryValentinaWasNotInitializedTEXT2, "Please try to open the application again."),
    TEXT(kSorryValentinaWasNotInitializedBTN, "Quit"),
    TEXT(kErrorPref, "An error occurred reading the preferences file.\r\rPlease relaunch the application."),
    TEXT(kNameDictionary, "%l Dictionary"),
    TEXT(kNameDictionaryJE, "%l Dictionary"),
    TEXT(kAboutBoxWDTITLE, "%a"),
    TEXT(kAboutBoxWDDefaultBUTTON, "OK"),
    TEXT(kAboutBoxWDcreditsBTN, "Credits..."),
    TEXT(kCreditsWDtitle, "Credits"),
    TEXT(kCreditsWDokBTN, "OK"),
    TEXT(kMainWDchooseDictFilePOP2, "Phrase Book"),
    TEXT(kMainWDchooseDictFilePOP3, "Main Dictionary"),
    TEXT(kGoogleSearch, "Google"),
    TEXT(kGoogleImagesSearch, "Images"),
    TEXT(kMainWDBackRecent, "Back"),
    TEXT(kMainWDFindBTN, "Find"),
    TEXT(kMainWDFindWordsThatLABEL, "find words that:"),
    TEXT(kMainWDkindOfSearchPOP1, "begin with"),
    TEXT(kMainWDkindOfSearchPOP2, "equal"),
    TEXT(kMainWDkindOfSearchPOP3, "contain"),
    TEXT(kMainWDChooseDictFileLABEL, "In:"),
    TEXT(kMainWDchooseDictFilePOP1, "all the dictionaries"),
    TEXT(kMainWDchooseDictFilePOP4, "some dictionaries"),
    TEXT(kMainWDFoundLABEL, "Found: %f"),
    TEXT(kMainWDFoundTooManyLABEL, "Found %f, displayed %d"),
    TEXT(kMainWDForwardRecent, "Forward"),
    TEXT(kMainWDSpeakHELPTAG, "Speak"),
    TEXT(kMainWDFindClipboardHELPTAG, "Find Clipboard"),
    TEXT(kMainWDCollapseHELPTAG, "MiniWindow"),
    TEXT(kMainWDIconizeTAG, "Iconize"),
    TEXT(kMainWindowSpeakErrorTEXT, "An error occurred trying to speak the text."),
    TEXT(FindWDTITLE, "Find in Field"),
    TEXT(FindWDFindBUTTON, "Find"),
    TEXT(FindWDCancelBUTTON, "Cancel"),
    TEXT(kSelectDictionariesWDTITLE, "Select the Dictionaries"),
    TEXT(kSelectDictionariesWDOkLABEL, "OK"),
    TEXT(kSelectDictionariesWDCancelLABEL, "Cancel"),
    TEXT(kSelectDictionariesWDSelectAllLABEL, "All"),
    TEXT(kSelectDictionariesWDDeselectAllLABEL, "None"),
    TEXT(kNewModifyEntryWDTitle, "Suggest New Entry"),
    TEXT(kModifyEntryWDTitle, "Suggest Correction"),
    TEXT(kNewModifyEntryWDLabel1, "Suggest new entry for"),
    TEXT(kNewModifyEntryWDWordLabel1, "English entry:"),
    TEXT(kNewModifyEntryWDWordLabel1bis, "Japanese entry:"),
    TEXT(kNewModifyEntryWDTranslateLabel1, "Italian translation:"),
    TEXT(kNewModifyEntryWDTranslateLabel1bis, "German translation:"),
    TEXT(kNewModifyEntryWDTranslateLabel1tris, "Spanish translation:"),
    TEXT(kNewModifyEntryWDTranslateLabel1quater, "English translation:"),
    TEXT(kNewModifyEntryWDKeysLabel, "More keys:"),
    TEXT(kNewModifyEntryWDKeysInfo, "Enter here eventually words not included in the other two fields (for example plural versions of a term). They will not be shown in the result but help the searching. The words have to be separated by spaces."),
    TEXT(kNewModifyEntryWDAbbreviations, "Abbreviations to use in translation field:"),
    TEXT(kNewEntryWDexampleBTNCaption, "Example"),
    TEXT(kNewModifyEntryWDButton1, "Suggest New Entry..."),
    TEXT(kNewModifyEntryWDButton2, "Show Unfounded Words"),
    TEXT(kNewModifyEntryWDCancelButton, "Cancel"),
    TEXT(kNewModifyEntryWDSubmitButton, "Submit"),
    TEXT(kNewEntryWDAlertMessage, "To send an entry suggestion to our language experts please be sure to fill in both the \"Word\" and the \"Translation\" fields.\r\rThank you."),
    TEXT(kconstantAmericanSlang, "American Slang"),
    TEXT(kconstantIngleseCommerciale, "Business English"),
    TEXT(kconstantInternet, "Internet Words\r"),
    TEXT(kUnfoundTITLE, "Unfound Words"),
    TEXT(kUnfoundedWordsClearListBTN, "Clear List"),
    TEXT(kBuildDBWDRecordLABEL, " items"),
    TEXT(kMENUFileCheckUpdatesErrorTEXT2, "Your software is up to date."),
    TEXT(kMENUFileCheckUpdatesNoUpdatesTEXT, "There is no update available. You have the latest version of %a."),
    TEXT(kMENUFileCheckUpdatesErrorTEXT, "An error occurred."),
    TEXT(kMessageAlertSendEmail, "You are not connected to the Internet."),
    TEXT(kExplanationAlertSendEmail, "This operation cannot be accomplished because your computer isn’t connected to the Internet."),
    TEXT(kVersChecResWDokBTN, "Download"),
    TEXT(kVersChecResWDcancBTN, "Later"),
    TEXT(kVersChecResWDdisableBTN, "Disable Checking"),
    TEXT(kPreferencesWDTitle, "%a Preferences"),
    TEXT(kPrefWDTextOptionsGRP, "General"),
    TEXT(kPrefWDSpeechGRP, "Speech"),
    TEXT(kPrefWDVersionGRP, "Updates"),
    TEXT(kPrefWDShowTextAsTEXT, "Show &text as:"),
    TEXT(kPrefWDShowTextSizeTEXT, "&Size:"),
    TEXT(kPrefWDVoiceLABEL, "Voices:"),
    TEXT(kPrefWDSpeedLABEL, "Speed:"),
    TEXT(kPrefWDTryBTN, "Try"),
    TEXT(kPrefWDAllowCHK, "Check for new versions"),
    TEXT(kPrefWDDescriptTEXT, "This application can periodically check for new versions to let you take advantage of new and updated features. Checking requires a network connection. No personal information about you is sent."),
    TEXT(kPrefWDCheckBTN, "Check Now"),
    TEXT(kPrefWDStatusTEXT, "Status: "),
    TEXT(kPrefWDNeverUpdatedTEXT, "never run."),
    TEXT(kPrefWDLastCheckTEXT, "version checking was last run at"),
    TEXT(kPrefWDLastCheckPrefixTEXT, "on"),
    TEXT(kPrefWDErrMsg1TEXT, "error during connection."),
    TEXT(kPrefWDErrMsg2TEXT, "no updates available."),
    TEXT(kPrefWDErrMsg3TEXT, "version file error."),
    TEXT(kPrefWDErrMsg4TEXT, "Open Transport not installed."),
    TEXT(kPrefWDErrMsg5TEXT, "error opening connection."),
    TEXT(kPrefWDErrMsg6TEXT, "site address not found."),
    TEXT(kPrefWDErrMsg7TEXT, "connection dropped."),
    TEXT(kPrefWDErrMsg8TEXT, "unknown error. "),
    TEXT(kVersChecResWDrestoreBTN, "Restore Initial Settings"),
    TEXT(kPrefWDSaveBTN, "OK"),
    TEXT(kPrefWDCancelBTN, "Cancel"),
};

#undef TEXT

// Points the data directory at a temporary folder with a locales/ folder,
// chooses a language and restores everything afterwards.
class LocalesFixture : public ::testing::Test {
protected:
    // The language is set while no file exists, so until installLanguageFile runs every read falls
    // back to built-in text and interfaceLanguage() stays empty.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        QDir(dir_.path()).mkpath(QStringLiteral("locales"));
        platform::setDataDirectory(dir_.path());
        resources::setInterfaceLanguage(QStringLiteral("xx"));
    }
    // Clearing the directory and the language keeps later tests from reading this test's temporary
    // folder; dir_ removes that folder itself when the fixture is destroyed.
    void TearDown() override
    {
        platform::setDataDirectory(QString());
        resources::setInterfaceLanguage(QString());
    }
    // Replaces locales/<as>.txt with a file from TEST_DATA_DIR/fixtures. The old file is removed
    // first because QFile::copy does not overwrite an existing target. The texts are then reloaded
    // so the new values show at once.
    void installLanguageFile(const QString &fixture, const QString &as)
    {
        const QString target = dir_.path() + QStringLiteral("/locales/") + as + QStringLiteral(".txt");
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(QStringLiteral(TEST_DATA_DIR "/fixtures/") + fixture, target));
        resources::reloadLocalizedTexts();
    }
    QTemporaryDir dir_;
};

TEST_F(LocalesFixture, WithoutLocalizedTextsEveryConstantIsItsBuiltInTextByteForByte)
{
    // Besides the exact bytes, no built-in text may hold \n; the line breaks these texts use are
    // carriage returns, as in kErrorPref.
    for (const auto &e : kExpected) {
        EXPECT_EQ(e.read().toUtf8(), QByteArray(e.utf8)) << e.name;
        EXPECT_FALSE(e.read().contains(QLatin1Char('\n'))) << e.name;
    }
    EXPECT_TRUE(resources::interfaceLanguage().isEmpty());
}

TEST_F(LocalesFixture, SpacesAndCarriageReturnsBelongToTheValues)
{
    // Spaces at either end and a final carriage return, QChar(13), are part of the values and are
    // not trimmed.
    EXPECT_EQ(Locales::kPrefWDErrMsg8TEXT(), QStringLiteral("unknown error. "));
    EXPECT_EQ(Locales::kBuildDBWDRecordLABEL(), QStringLiteral(" items"));
    EXPECT_EQ(Locales::kPrefWDStatusTEXT(), QStringLiteral("Status: "));
    EXPECT_EQ(Locales::kconstantInternet(), QStringLiteral("Internet Words") + QChar(13));
    EXPECT_EQ(Locales::kErrorPref().count(QChar(13)), 2);
    // QChar(0x2019) is the typographic apostrophe in "isn’t", which must survive as one character.
    EXPECT_EQ(Locales::kExplanationAlertSendEmail().count(QChar(0x2019)), 1);
}

TEST_F(LocalesFixture, TheTextsLeftToUsHaveTheirPromisedForm)
{
    // The texts that have no row in kExpected are checked by their form only.
    EXPECT_TRUE(Locales::OurSiteURL().startsWith(QStringLiteral("https://")));
    // Credits: groups of a heading and a names line, an empty line between.
    const QStringList credits = Locales::kCreditsWDcreditsTEXT().split(QChar(13));
    // The credits are split on carriage returns into 14 parts. There are five groups of heading,
    // names line and empty line, and the last group has no empty line, so the headings sit at 0,
    // 3, 6, 9 and 12.
    ASSERT_EQ(credits.size(), 14);
    const QStringList headings{credits[0], credits[3], credits[6], credits[9], credits[12]};
    EXPECT_EQ(headings, (QStringList{"Software Engineering", "Quality Engineering", "Software Design",
                                     "Written by", "Special Thanks to:"}));
    EXPECT_TRUE(credits[2].isEmpty() && credits[5].isEmpty() && credits[8].isEmpty() && credits[11].isEmpty());
    EXPECT_TRUE(credits[13].contains(QStringLiteral("beta testers and users")));
    const QStringList creditsJE = Locales::kCreditsWDcreditsTEXTJE().split(QChar(13));
    // The JE credits have three groups, 3 + 3 + 2 = 8 parts, with headings at 0, 3 and 6.
    ASSERT_EQ(creditsJE.size(), 8);
    EXPECT_EQ((QStringList{creditsJE[0], creditsJE[3], creditsJE[6]}),
              (QStringList{"Software Engineering", "Software Design", "Special Thanks to:"}));
    // The acknowledgement names the data and its licence.
    const QString ack = Locales::kAboutBoxWDCopryrightTEXT();
    EXPECT_TRUE(ack.contains(QStringLiteral("FreeDict")));
#if defined(EDITION_JE902)
    EXPECT_TRUE(ack.contains(QStringLiteral("Creative Commons Attribution-ShareAlike 3.0")));
#elif defined(EDITION_EG902)
    EXPECT_TRUE(ack.contains(QStringLiteral("GNU GPL version 3 or later")));
#else
    EXPECT_TRUE(ack.contains(QStringLiteral("GNU GPL version 2 or later")));
#endif
}

TEST_F(LocalesFixture, GlobalKeysAndUnknownKeys)
{
    // Globals keys are read from the same table. kAppType2 is this build's edition code and
    // kLangVersion is "English" while no file is loaded; a key found nowhere gives an empty
    // string.
    EXPECT_EQ(resources::localizedText(u"Globals.kAppType2"), QStringLiteral(EDITION_CODE));
    EXPECT_EQ(resources::localizedText(u"Globals.kLangVersion"), QStringLiteral("English"));
    EXPECT_EQ(resources::localizedText(u"Locales.kMENUfile"), QStringLiteral("File"));
    EXPECT_TRUE(resources::localizedText(u"Locales.noSuchText").isEmpty());
    // Edition variants never appear under their bracketed keys.
    EXPECT_TRUE(resources::builtinText(u"Locales.kAboutBoxWDCopryrightTEXT[je]").isEmpty());
}

TEST_F(LocalesFixture, ALocalizedValueChangesThatConstantOnly)
{
    // The fixture xx.txt gives new values to three Locales constants and to Globals.kLangVersion,
    // and it holds one broken line.
    installLanguageFile(QStringLiteral("xx.txt"), QStringLiteral("xx"));
    EXPECT_EQ(resources::interfaceLanguage(), QStringLiteral("xx"));
    EXPECT_EQ(Locales::kMENUfile(), QStringLiteral("Datei"));
    // A localized value keeps the spaces and the carriage return written in the file, just as
    // built-in values do.
    EXPECT_EQ(Locales::kPrefWDErrMsg8TEXT(), QStringLiteral(" unbekannter Fehler.") + QChar(13));
    // The first value of a key counts; the broken line costs only itself.
    EXPECT_EQ(Locales::kMainWDFindBTN(), QStringLiteral("Suchen"));
    EXPECT_EQ(resources::localizedText(u"Globals.kLangVersion"), QStringLiteral("German"));
    // The single problem comes from the broken line.
    EXPECT_EQ(resources::localizedTextProblems().size(), 1);
    // Everything else keeps its built-in text.
    int unchanged = 0;
    // Every other row must still read its built-in bytes; counting the rows checked confirms that
    // exactly the three named constants were skipped.
    for (const auto &e : kExpected) {
        const QString name = QString::fromLatin1(e.name);
        if (name == u"kMENUfile" || name == u"kPrefWDErrMsg8TEXT" || name == u"kMainWDFindBTN")
            continue;
        EXPECT_EQ(e.read().toUtf8(), QByteArray(e.utf8)) << e.name;
        ++unchanged;
    }
    EXPECT_EQ(unchanged, static_cast<int>(std::size(kExpected)) - 3);
}

TEST_F(LocalesFixture, TheRegionalFileFallsBackToTheLanguageFileAndEveryReadLooksAgain)
{
    installLanguageFile(QStringLiteral("xx.txt"), QStringLiteral("xx"));
    // xx_YY has no file of its own, so the lookup falls back to xx.txt. Switching to zz, which has
    // no file, brings back the built-in text without another reload call.
    resources::setInterfaceLanguage(QStringLiteral("xx_YY"));
    EXPECT_EQ(Locales::kMENUfile(), QStringLiteral("Datei"));
    resources::setInterfaceLanguage(QStringLiteral("zz"));
    EXPECT_EQ(Locales::kMENUfile(), QStringLiteral("File"));
}

TEST_F(LocalesFixture, ALanguageNameCannotReachOutsideTheLocalesFolder)
{
    // A file placed one level above the locales folder holds a value that must never be picked up.
    QFile outside(dir_.path() + QStringLiteral("/evil.txt"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("Locales.kMENUfile = \"pwned\"\n");
    outside.close();
    // The name "../evil" would lead from locales to that file, yet the built-in text must still be
    // read.
    resources::setInterfaceLanguage(QStringLiteral("../evil"));
    EXPECT_EQ(Locales::kMENUfile(), QStringLiteral("File"));
}

// A FIFO hung the start-up; a link to a device made it read until the
// program was killed (the exception left the application's constructor).
TEST_F(LocalesFixture, ALanguageFileThatIsNoRegularFileOrTooLargeLeavesTheBuiltInTexts)
{
    // Each case puts something at locales/xx.txt and reloads. It then expects the built-in texts,
    // no interface language and a single "cannot be read" problem, and removes the entry so the
    // next case can reuse the name.
    const QString file = dir_.path() + QStringLiteral("/locales/xx.txt");
    const auto check = [&](const char *what) {
        SCOPED_TRACE(what);
        resources::reloadLocalizedTexts();
        EXPECT_EQ(Locales::kMENUfile(), QStringLiteral("File"));
        EXPECT_TRUE(resources::interfaceLanguage().isEmpty());
        ASSERT_EQ(resources::localizedTextProblems().size(), 1);
        EXPECT_TRUE(resources::localizedTextProblems().first().contains(QStringLiteral("cannot be read")));
        QFile::remove(file);
    };
    // A named pipe that no process writes to; reading it would block.
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    check("FIFO");
    // Symbolic links to devices that never reach an end of file.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), file));
    check("/dev/zero");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/urandom"), file));
    check("/dev/urandom");
    {
        // A regular file that starts with a valid line and is padded to 2 MB with resize. Since
        // "Datei" must not appear, a file of this size is refused whole.
        QFile big(file);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write("Locales.kMENUfile = \"Datei\"\n");
        ASSERT_TRUE(big.resize(2 * 1024 * 1024));
    }
    check("2 MB");
}

TEST_F(LocalesFixture, AFileOfBadLinesKeepsAFewProblemsAndItsGoodEntries)
{
    // 100000 bad lines followed by one good one; the good entry must still load.
    QByteArray text = QByteArray("bad line\n").repeated(100000);
    text += "Locales.kMENUfile = \"Datei\"\n";
    {
        QFile f(dir_.path() + QStringLiteral("/locales/xx.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    resources::reloadLocalizedTexts();
    EXPECT_EQ(Locales::kMENUfile(), QStringLiteral("Datei"));
    const QStringList problems = resources::localizedTextProblems();
    // The kept problems plus one summary line. 100000 bad lines minus kMaxLocaleFileErrors kept is
    // 99900, so the summary reports the count the limit left out.
    ASSERT_EQ(problems.size(), resources::kMaxLocaleFileErrors + 1);
    EXPECT_TRUE(problems.last().contains(QStringLiteral("99900 more errors")));
}

} // namespace

namespace {

TEST_F(LocalesFixture, LookupOfAKeyOutsideTheTableUsesTheGivenDefault)
{
    // A key with no built-in text returns the default passed in, while a key the loaded file gives
    // returns the file's value instead.
    EXPECT_EQ(Locales::lookup(QStringLiteral("Globals.kSomething"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    installLanguageFile(QStringLiteral("xx.txt"), QStringLiteral("xx"));
    EXPECT_EQ(Locales::lookup(QStringLiteral("Globals.kLangVersion"), QStringLiteral("English")), QStringLiteral("German"));
}

} // namespace
