#include "PrefsBytes.h"
#include "prefs/PrefKeys.h"
#include "prefs/Settings.h"
#include "prefs/TarvexPrefs.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <limits>

#include <gtest/gtest.h>

namespace {

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

struct SettingsTest : ::testing::Test {
    QTemporaryDir dir;
    TarvexPrefs store{dir.filePath(QStringLiteral("Preferences_02")), key(PrefKeys::kVersionName)};
    QList<QRect> screens{QRect(0, 25, 1280, 775)};
    Settings settings{[this] { return screens; }};

    void SetUp() override { settings.attach(&store); }
};

} // namespace

// The stored frame is used only when one was stored (the main window tells
// it by a height above 0, every other window by a stored top, whatever its
// value), and only where a screen shows it; a frame larger than the screen
// is fitted into it; anything else gives the window its default place.
TEST_F(SettingsTest, WindowFrameRule)
{
    struct Case {
        const char *what;
        Settings::Frame id;
        QList<QRect> screens;
        std::optional<QRect> stored;   // left, top, width, height as stored; none: never stored
        std::optional<QRect> frame;    // what the window gets
    };
    const QRect laptop(0, 25, 1280, 775);
    const QRect small(0, 0, 640, 480);
    const QList<QRect> two{laptop, QRect(1280, 0, 1920, 1080)};
    const QList<QRect> above{small, QRect(0, -1080, 1920, 1080)};
    const Case cases[] = {
        {"main window, height 0", Settings::Frame::MainWindow, {laptop}, QRect(40, 60, 700, 0), std::nullopt},
        {"mini window never closed", Settings::Frame::MiniWindow, {laptop}, std::nullopt, std::nullopt},
        {"mini window at the top of the screen", Settings::Frame::MiniWindow, {small}, QRect(40, 0, 0, 0),
         QRect(40, 0, 520, 400)},
        {"unfound words at the top of the screen", Settings::Frame::UnfoundWords, {small},
         QRect(10, 0, 400, 300), QRect(10, 0, 400, 300)},
        {"example on a screen above the main one", Settings::Frame::NewEntryExample, above,
         QRect(100, -900, 0, 0), QRect(100, -900, 520, 400)},
        {"main window on the screen", Settings::Frame::MainWindow, {laptop}, QRect(40, 60, 700, 560),
         QRect(40, 60, 700, 560)},
        {"on the second screen", Settings::Frame::UnfoundWords, two, QRect(1500, 100, 400, 500),
         QRect(1500, 100, 400, 500)},
        {"place of a window without a stored size", Settings::Frame::NewEntry, {laptop}, QRect(300, 200, 0, 0),
         QRect(300, 200, 520, 400)},
        {"off every screen", Settings::Frame::MainWindow, {laptop}, QRect(5000, 4000, 700, 560), std::nullopt},
        {"only a sliver on the screen", Settings::Frame::NewEntryExample, {laptop}, QRect(1260, 790, 0, 0),
         std::nullopt},
        {"screen smaller than the frame", Settings::Frame::MainWindow, {small}, QRect(100, 50, 700, 560),
         QRect(0, 0, 640, 480)},
    };
    for (const Case &c : cases) {
        screens = c.screens;
        for (const QString &name : store.keys())
            store.removeValue(name);
        if (c.stored)
            settings.setWindowFrame(c.id, *c.stored);
        // A window that keeps only its place has the size it was built with.
        const std::optional<QRect> frame = settings.windowFrame(c.id, QRect(0, 0, 520, 400));
        EXPECT_EQ(frame, c.frame) << c.what;
    }
}

TEST_F(SettingsTest, FramesGoUnderTheirOwnKeys)
{
    settings.setWindowFrame(Settings::Frame::MainWindow, QRect(10, 20, 700, 560));
    settings.setWindowFrame(Settings::Frame::MiniWindow, QRect(30, 40, 99, 99));
    settings.setWindowFrame(Settings::Frame::UnfoundWords, QRect(50, 60, 400, 500));
    EXPECT_EQ(store.getIntValue(key(PrefKeys::kWINleft)), 10);
    EXPECT_EQ(store.getIntValue(key(PrefKeys::kWINtop)), 20);
    EXPECT_EQ(store.getIntValue(key(PrefKeys::kWINwidth)), 700);
    EXPECT_EQ(store.getIntValue(key(PrefKeys::kWINheight)), 560);
    EXPECT_EQ(store.getIntValue(key(PrefKeys::kICONleft)), 30);
    EXPECT_EQ(store.getIntValue(key(PrefKeys::kICONtop)), 40);
    EXPECT_FALSE(store.getVariantValue(QStringLiteral("ICONwidth")).has_value());
    EXPECT_EQ(store.getIntValue(key(PrefKeys::kUnfoundedWordsWIDTH)), 400);
    EXPECT_EQ(store.getIntValue(key(PrefKeys::kUnfoundedWordsHEIGHT)), 500);
}

// A window follows a change made in another: each change is announced once,
// with its key; storing the value already stored announces nothing.
TEST_F(SettingsTest, ChangesAreAnnounced)
{
    QSignalSpy changed(&settings, &Settings::changed);
    settings.setResultsFont(QStringLiteral("Palatino"));
    settings.setResultsSize(18);
    settings.setResultsSize(18);
    settings.setSelectedBooks({2, 5});
    settings.setSelectedBooks({2, 5});
    settings.setVoiceRate(200.0);
    ASSERT_EQ(changed.size(), 4);
    EXPECT_EQ(changed.at(0).at(0).toString(), key(PrefKeys::kMainWDTextFont));
    EXPECT_EQ(changed.at(1).at(0).toString(), key(PrefKeys::kMainWDTextSize));
    EXPECT_EQ(changed.at(2).at(0).toString(), key(PrefKeys::kSelectedDictionaries));
    EXPECT_EQ(changed.at(3).at(0).toString(), key(PrefKeys::kVOICErate));
    EXPECT_EQ(settings.selectedBooks(), (QList<qint32>{2, 5}));
    EXPECT_EQ(store.getIntArrValue(key(PrefKeys::kSelectedDictionaries))->arr, (QList<qint32>{2, 5}));
}

// The first run keeps the rate as a Double, the preferences window as an
// Integer; either reads back as the same rate, and the change of kind is
// announced.
TEST_F(SettingsTest, TheVoiceRateIsKeptAsADoubleOrAnInteger)
{
    QSignalSpy changed(&settings, &Settings::changed);
    settings.setVoiceRate(175.0);
    settings.setVoiceRate(175);
    settings.setVoiceRate(175);
    EXPECT_EQ(changed.size(), 2);
    const auto stored = store.getVariantValue(key(PrefKeys::kVOICErate));
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(std::holds_alternative<qint32>(*stored));
    EXPECT_DOUBLE_EQ(settings.voiceRate(), 175.0);
}

TEST_F(SettingsTest, WithoutAStoreNothingIsKept)
{
    Settings detached([] { return QList<QRect>{}; });
    QSignalSpy changed(&detached, &Settings::changed);
    detached.setResultsSize(18);
    detached.setUnfoundWords({QStringLiteral("xyzzy")});
    EXPECT_EQ(detached.resultsSize(), 0);
    EXPECT_TRUE(detached.unfoundWords().isEmpty());
    EXPECT_FALSE(detached.windowFrame(Settings::Frame::MainWindow, QRect()).has_value());
    EXPECT_TRUE(changed.isEmpty());
}

// Without a stored date no check has run yet: the daily check must not
// take the missing date for "just now" and wait for ever.
TEST_F(SettingsTest, AMissingLastUpdateCheckMeansNever)
{
    EXPECT_TRUE(settings.lastUpdateCheck().isNever());
    const PrefDate yesterday = PrefDate::fromDateTime(QDateTime::currentDateTimeUtc().addDays(-1));
    settings.setLastUpdateCheck(yesterday);
    EXPECT_EQ(settings.lastUpdateCheck(), yesterday);
    store.removeValue(key(PrefKeys::kLastUpdateCheck));
    EXPECT_TRUE(settings.lastUpdateCheck().isNever());
}

// An older file that stored the results font as an Integer: the number is
// no font name, so the font counts as missing (the view's default face)
// instead of a font called "13".
TEST(SettingsFile, AResultsFontOfAnotherKindCountsAsMissing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Preferences_02"));
    PrefsBytes f;
    f.intEntry(QStringLiteral("MainWDTextFont"), 13).intEntry(QStringLiteral("MainWDTextSize"), 18);
    f.pair(QStringLiteral("685"), qint32(f.size()));
    ASSERT_TRUE(writeFileBytes(path, f.bytes));
    TarvexPrefs store(path, key(PrefKeys::kVersionName));
    ASSERT_EQ(store.loadStatus(), PrefsLoadStatus::Loaded);
    ASSERT_EQ(store.getStrValue(key(PrefKeys::kMainWDTextFont)), QStringLiteral("13"));
    Settings settings([] { return QList<QRect>{}; });
    settings.attach(&store);
    EXPECT_EQ(settings.resultsFont(), QString());
    EXPECT_EQ(settings.resultsSize(), 18);
}

// A stored place or size so large that the frame's far edge lies beyond
// the largest coordinate (a damaged or hand-edited file) is on no screen; a
// size that large covers the screen and is fitted into it.
TEST_F(SettingsTest, AFrameReachingBeyondTheLargestCoordinateIsOnNoScreen)
{
    using namespace PrefKeys;
    constexpr qint32 kMax = std::numeric_limits<qint32>::max();
    struct Case {
        const char *what;
        Settings::Frame id;
        const char *leftKey;
        const char *topKey;
        qint32 left, top, width, height; // the size goes to the main window's keys
        std::optional<QRect> frame;
    };
    using F = Settings::Frame;
    const Case cases[] = {
        {"left near the limit", F::MainWindow, kWINleft, kWINtop, kMax - 100, 60, 700, 560, std::nullopt},
        {"top near the limit", F::MainWindow, kWINleft, kWINtop, 40, kMax - 100, 700, 560, std::nullopt},
        {"both near the limit", F::MainWindow, kWINleft, kWINtop, kMax - 100, kMax - 100, 700, 560, std::nullopt},
        {"place only, left near the limit", F::NewEntry, kNewEntryLEFT, kNewEntryTOP, kMax - 100, 60, 0, 0,
         std::nullopt},
        {"size near the limit", F::MainWindow, kWINleft, kWINtop, 40, 60, kMax - 10, kMax - 10,
         QRect(0, 25, 1280, 775)},
    };
    for (const Case &c : cases) {
        store.setValue(key(c.leftKey), c.left);
        store.setValue(key(c.topKey), c.top);
        store.setValue(key(kWINwidth), c.width);
        store.setValue(key(kWINheight), c.height);
        EXPECT_EQ(settings.windowFrame(c.id, QRect(0, 0, 520, 400)), c.frame) << c.what;
    }
}

// A frame whose far edge is the largest coordinate is cut there: QRect adds
// place and size before it takes 1 away, so one pixel more would overflow.
// A place at the largest coordinate leaves no pixel for a frame.
TEST_F(SettingsTest, AFrameEndingAtTheLargestCoordinateIsCutThere)
{
    using namespace PrefKeys;
    constexpr qint32 kMax = std::numeric_limits<qint32>::max();
    screens = {QRect(kMax - 999, 0, 999, 1000)};   // its right edge is kMax - 1
    struct Case {
        const char *what;
        Settings::Frame id;
        qint32 left, top, width, height;   // the size goes to the main window's keys
        std::optional<QRect> frame;
    };
    using F = Settings::Frame;
    const Case cases[] = {
        {"ending one past the largest coordinate", F::MainWindow, kMax - 100, 60, 101, 560,
         QRect(kMax - 100, 60, 100, 560)},
        {"ending at the largest coordinate", F::MainWindow, kMax - 100, 60, 100, 560, QRect(kMax - 100, 60, 100, 560)},
        {"left at the largest coordinate", F::MainWindow, kMax, 60, 100, 560, std::nullopt},
        {"top at the largest coordinate", F::MainWindow, kMax - 100, kMax, 100, 560, std::nullopt},
        {"place only, at the largest coordinate", F::NewEntry, kMax, 60, 0, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        const bool main = c.id == F::MainWindow;
        store.setValue(key(main ? kWINleft : kNewEntryLEFT), c.left);
        store.setValue(key(main ? kWINtop : kNewEntryTOP), c.top);
        store.setValue(key(kWINwidth), c.width);
        store.setValue(key(kWINheight), c.height);
        EXPECT_EQ(settings.windowFrame(c.id, QRect(0, 0, 520, 400)), c.frame) << c.what;
    }
}

// The frames of a file written by an earlier run are Integers under the
// same keys, and a window never closed has none: they come back as they
// always did. A top of another kind tells no place.
TEST(SettingsFile, FramesOfAnEarlierRunComeBackAsBefore)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Preferences_02"));
    PrefsBytes f;
    f.intEntry(QStringLiteral("NewEntryLEFT"), 300).intEntry(QStringLiteral("NewEntryTOP"), 150);
    f.intEntry(QStringLiteral("WINleft"), 40).intEntry(QStringLiteral("WINtop"), 60);
    f.intEntry(QStringLiteral("WINwidth"), 700).intEntry(QStringLiteral("WINheight"), 560);
    f.intEntry(QStringLiteral("UnfoundedWordsLEFT"), 10).strEntry(QStringLiteral("UnfoundedWordsTOP"), "150");
    f.pair(QStringLiteral("685"), qint32(f.size()));
    ASSERT_TRUE(writeFileBytes(path, f.bytes));
    TarvexPrefs store(path, key(PrefKeys::kVersionName));
    ASSERT_EQ(store.loadStatus(), PrefsLoadStatus::Loaded);
    Settings settings([] { return QList<QRect>{QRect(0, 25, 1280, 775)}; });
    settings.attach(&store);
    const QRect built(0, 0, 520, 400);
    EXPECT_EQ(settings.windowFrame(Settings::Frame::NewEntry, built), QRect(300, 150, 520, 400));
    EXPECT_EQ(settings.windowFrame(Settings::Frame::MainWindow, built), QRect(40, 60, 700, 560));
    EXPECT_EQ(settings.windowFrame(Settings::Frame::MiniWindow, built), std::nullopt);
    EXPECT_EQ(settings.windowFrame(Settings::Frame::NewEntryExample, built), std::nullopt);
    EXPECT_EQ(settings.windowFrame(Settings::Frame::UnfoundWords, built), std::nullopt);
}

// A stored size that no screen can show (a damaged or hand-edited file)
// counts as missing, so the results get the view's own size: laying out a
// lookup's results at 5000 pixels took minutes.
TEST_F(SettingsTest, AResultsSizeNoScreenCanShowCountsAsMissing)
{
    constexpr qint32 kMax = std::numeric_limits<qint32>::max();
    constexpr qint32 kMin = std::numeric_limits<qint32>::min();
    const std::pair<qint32, int> cases[] = {{16, 16}, {6, 6}, {288, 288}, {5, 0}, {289, 0}, {2000, 0},
                                            {5000, 0}, {0, 0}, {-16, 0}, {kMax, 0}, {kMin, 0}};
    for (const auto &[stored, read] : cases) {
        store.setValue(key(PrefKeys::kMainWDTextSize), stored);
        EXPECT_EQ(settings.resultsSize(), read) << stored;
    }
}

// A date is the only kind that tells when the last check ran: any other
// kind (a hand-edited or damaged file) counts as missing, so the daily
// check runs and stores a date, instead of taking the value for "just now"
// and never running again.
TEST_F(SettingsTest, ALastUpdateCheckOfAnotherKindMeansNever)
{
    const std::pair<const char *, PrefValue> cases[] = {
        {"String", PrefValue(QStringLiteral("2024-01-02 08:30:00"))},
        {"Integer", PrefValue(qint32(1'000'000'000))},
        {"Double", PrefValue(3.8e9)},
        {"Boolean", PrefValue(true)},
        {"integer list", PrefValue(std::make_shared<PrefsIntArray>(QList<qint32>{1}))},
    };
    for (const auto &[kind, value] : cases) {
        ASSERT_TRUE(store.setValue(key(PrefKeys::kLastUpdateCheck), value));
        EXPECT_TRUE(settings.lastUpdateCheck().isNever()) << kind;
    }
    const PrefDate yesterday = PrefDate::fromDateTime(QDateTime::currentDateTimeUtc().addDays(-1));
    settings.setLastUpdateCheck(yesterday);
    EXPECT_EQ(settings.lastUpdateCheck(), yesterday);
}
