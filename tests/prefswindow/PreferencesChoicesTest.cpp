/*
 * Tests the helpers in namespace preferences that compute what the preferences window shows, and
 * the store function that writes an accepted set of Choices through Settings. The early tests are
 * table-driven calls to free functions: page choice, button width, font and size rows, slider
 * value, tick marks and status text. The StoreChoices fixture builds a TarvexPrefs file in a
 * temporary directory and attaches it to a Settings object. It then seeds every key the window
 * writes, so the last test can see which values store overwrites, which it keeps, and the order of
 * the Settings::changed signals.
 */
#include "prefs/PrefKeys.h"
#include "prefs/Settings.h"
#include "prefs/TarvexPrefs.h"
#include "prefswindow/PreferencesChoices.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace preferences;

namespace {

// PrefKeys names are C strings, while the store takes QString keys.
QString key(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

TEST(PreferencesChoices, TheStoredPageOpensWhenItIsOneOfTheThree)
{
    struct Case { int lastPanel; int page; };
    // Stored panels 0, 1 and 2 open General, Speech and Update. Any other value, such as 3, 7 or
    // -1, falls back to General.
    const Case cases[] = {{0, General}, {1, Speech}, {2, Update}, {7, General}, {-1, General}, {3, General}};
    for (const Case &c : cases)
        EXPECT_EQ(openingPage(c.lastPanel), c.page) << c.lastPanel;
}

TEST(PreferencesChoices, TheRestoreButtonIsWiderInGerman)
{
    EXPECT_EQ(restoreButtonWidth(QStringLiteral("German")), 314);
    EXPECT_EQ(restoreButtonWidth(QStringLiteral("English")), 190);
    EXPECT_EQ(restoreButtonWidth(QStringLiteral("Italian")), 190);
    // The button starts 20 pixels in, and the message ties the bound of 440 to the Cancel button,
    // so the German width must stay below 420.
    EXPECT_LT(20 + restoreButtonWidth(QStringLiteral("German")), 440) << "ends left of Cancel";
}

TEST(PreferencesChoices, FontRowsAreSortedByteWiseEachOnce)
{
    // Byte-wise sorting puts "Z" before "a", and the repeated "a" shows once.
    EXPECT_EQ(fontRows({"b", "a", "Z", "a"}), (QStringList{"Z", "a", "b"}));
    EXPECT_EQ(fontRows({"Times", "times", "Arial"}), (QStringList{"Arial", "Times", "times"}));
    EXPECT_TRUE(fontRows({}).isEmpty());
    // A family that several foundries make is listed by Qt once for each,
    // with the foundry in brackets: the family shows once, by its own name.
    EXPECT_EQ(fontRows({"Z003 [urw]", "Z003 [UKWN]", "C059 [UKWN]", "Nimbus Mono PS [UKWN]", "C059 [urw]",
                        "Nimbus Mono PS [urw]", "DejaVu Sans"}),
              (QStringList{"C059", "DejaVu Sans", "Nimbus Mono PS", "Z003"}));
}

TEST(PreferencesChoices, TheStoredFontElseBaskervilleElseNone)
{
    const QStringList withBaskerville{"Arial", "Baskerville", "Times"};
    const QStringList without{"Arial", "Times"};
    struct Case { const char *name; const QStringList *rows; const char *stored; int row; };
    // fontRow returns the stored font's row, else Baskerville's row, else -1. An empty stored name
    // falls back to Baskerville at row 1, and "times" does not match "Times".
    const Case cases[] = {
        {"installed font", &withBaskerville, "Times", 2},
        {"missing font, Baskerville installed", &withBaskerville, "Palatino", 1},
        {"missing font, no Baskerville", &without, "Palatino", -1},
        {"no stored font", &withBaskerville, "", 1},
        {"case matters", &without, "times", -1},
        {"no fonts at all", nullptr, "Times", -1},
    };
    for (const Case &c : cases) {
        // The null case stands for having no fonts, passed as an empty list.
        const QStringList rows = c.rows ? *c.rows : QStringList();
        EXPECT_EQ(fontRow(rows, QString::fromUtf8(c.stored)), c.row) << c.name;
    }
}

TEST(PreferencesChoices, SizesAreFoundAmongTheUnsortedRows)
{
    EXPECT_EQ(sizeRows(), (QStringList{"8", "9", "10", "12", "13", "14", "16", "18", "24", "36"}));
    struct Case { int size; int row; };
    // sizeRow looks the size up as text among the rows, so 16 is row 6. Sizes that are not listed,
    // such as 11, 0 and -16, give -1.
    const Case cases[] = {{16, 6}, {8, 0}, {10, 2}, {36, 9}, {24, 8}, {11, -1}, {0, -1}, {-16, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(sizeRow(c.size), c.row) << c.size;
}

TEST(PreferencesChoices, SpeechSliderAndSentence)
{
    struct Case { double rate; int value; };
    // sliderValue rounds to the nearest integer (174.6 gives 175, 90.4 gives 90) and clamps to
    // 1..350, so 0 and -3 give 1 and 1000 gives 350.
    const Case cases[] = {{180, 180}, {174.6, 175}, {90.4, 90}, {0, 1}, {-3, 1}, {1000, 350}, {350, 350}};
    for (const Case &c : cases)
        EXPECT_EQ(sliderValue(c.rate), c.value) << c.rate;
    EXPECT_EQ(trySentence(QStringLiteral("Anna")), QStringLiteral("Hello, I'm Anna, your english assistant"));
}

TEST(PreferencesChoices, TickMarks)
{
    // Thirteen marks dividing 7 to 223 into twelve steps of 18.
    QList<int> expected;
    // 7 + 12 × 18 = 223, which is the last mark that fits a canvas 230 wide.
    for (int x = 7; x <= 223; x += 18)
        expected << x;
    EXPECT_EQ(tickPositions(230), expected);
    EXPECT_EQ(tickPositions(230).size(), 13);
    // Narrow canvases: the step stays at least one pixel, so drawing ends.
    EXPECT_EQ(tickPositions(20), (QList<int>{7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(tickPositions(14), (QList<int>{7}));
    // A canvas 14 wide keeps only the mark at 7, while widths 10 and 0 give none.
    EXPECT_TRUE(tickPositions(10).isEmpty());
    EXPECT_TRUE(tickPositions(0).isEmpty());
}

TEST(PreferencesChoices, StatusLines)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // A default PrefDate gives the never-run line. A real time is printed with the given locale,
    // here as German short time and date.
    EXPECT_EQ(statusLine(PrefDate(), german), QStringLiteral("Status: never run."));
    const QDateTime when(QDate(2024, 7, 9), QTime(15, 4), QTimeZone::systemTimeZone());
    EXPECT_EQ(statusLine(PrefDate::fromDateTime(when), german),
              QStringLiteral("Status: version checking was last run at 15:04 on 09.07.24"));
    struct Case { int code; const char *line; };
    // Each listed code maps to its own message. Any other code, such as 2 or 105, gives the
    // unknown-error line with the code in brackets.
    const Case cases[] = {
        {-1, "Status: error during connection."},
        {0, "Status: no updates available."},
        {1, "Status: version file error."},
        {100, "Status: Open Transport not installed."},
        {101, "Status: error opening connection."},
        {103, "Status: site address not found."},
        {104, "Status: connection dropped."},
        {105, "Status: unknown error. (105)"},
        {2, "Status: unknown error. (2)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(outcomeLine(c.code), QString::fromUtf8(c.line)) << c.code;
}

struct StoreChoices : ::testing::Test {
    QTemporaryDir dir;
    // Each test gets a fresh temporary directory, so the preferences file starts out empty apart
    // from what SetUp writes.
    TarvexPrefs store{dir.filePath(QStringLiteral("Preferences_02")), key(PrefKeys::kVersionName)};
    Settings settings{[] { return QList<QRect>{}; }};

    void SetUp() override
    {
        settings.attach(&store);
        // The seeded values all differ from what the first Choices set writes, so every check
        // after the first store shows an overwrite.
        store.setValue(key(PrefKeys::kAutoCheckForUpdates), true);
        store.setValue(key(PrefKeys::kVOICEindex), 2);
        store.setValue(key(PrefKeys::kVOICErate), 150.0);
        store.setValue(key(PrefKeys::kMainWDTextFont), QStringLiteral("Baskerville"));
        store.setValue(key(PrefKeys::kMainWDTextSize), 11);
        store.setValue(key(PrefKeys::kLastPanel), 0);
    }
};

// What OK stores; a choice that is not there keeps the stored value.
TEST_F(StoreChoices, OkStoresTheChoicesAndKeepsWhatIsNotChosen)
{
    Choices all;
    all.autoCheck = false;
    all.voice = 3;
    all.rate = 200;
    all.font = QStringLiteral("Times");
    all.size = 24;
    all.page = Speech;
    // The spy records each Settings::changed emission made during store.
    QSignalSpy changed(&settings, &Settings::changed);
    preferences::store(settings, all);
    EXPECT_FALSE(store.getBoolValue(key(PrefKeys::kAutoCheckForUpdates)));
    EXPECT_EQ(store.getIntValue(key(PrefKeys::kVOICEindex)), 3);
    const auto rate = store.getVariantValue(key(PrefKeys::kVOICErate));
    // A rate given as 200 is written as an integer variant, not a double.
    ASSERT_TRUE(rate && std::holds_alternative<qint32>(*rate)) << "the rate is stored as an Integer";
    EXPECT_EQ(std::get<qint32>(*rate), 200);
    EXPECT_EQ(store.getStrValue(key(PrefKeys::kMainWDTextFont)), QStringLiteral("Times"));
    EXPECT_EQ(store.getIntValue(key(PrefKeys::kMainWDTextSize)), 24);
    EXPECT_EQ(store.getIntValue(key(PrefKeys::kLastPanel)), 1);
    QStringList keys;
    // Each spy entry holds one emission's arguments, and the first is the key. The expected list
    // shows one signal per key, in the order store writes them.
    for (const QList<QVariant> &signal : changed)
        keys << signal.at(0).toString();
    EXPECT_EQ(keys, (QStringList{"AutoCheckForUpdates", "VOICEindex", "VOICErate", "MainWDTextFont",
                                 "MainWDTextSize", "LastPanel"}));

    // Nothing chosen, an empty font name and a size of 0 keep the stored
    // voice, rate, font and size.
    Choices none;
    // Voice and rate are left at their defaults, which the test's own comment treats as nothing
    // chosen.
    none.autoCheck = true;
    none.font = QString();
    none.size = 0;
    preferences::store(settings, none);
    EXPECT_TRUE(store.getBoolValue(key(PrefKeys::kAutoCheckForUpdates)));
    EXPECT_EQ(store.getIntValue(key(PrefKeys::kVOICEindex)), 3);
    // The double getter still reads 200.0 from the integer that the first store wrote.
    EXPECT_DOUBLE_EQ(store.getDblValue(key(PrefKeys::kVOICErate)), 200.0);
    EXPECT_EQ(store.getStrValue(key(PrefKeys::kMainWDTextFont)), QStringLiteral("Times"));
    EXPECT_EQ(store.getIntValue(key(PrefKeys::kMainWDTextSize)), 24);
    // The default page writes LastPanel 0, which openingPage maps to General.
    EXPECT_EQ(store.getIntValue(key(PrefKeys::kLastPanel)), 0);
}
