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

// The stored frame is used only when the value that tells one was stored is
// above 0, and only where a screen shows it; a frame larger than the screen
// is fitted into it; anything else gives the window its default place.
TEST_F(SettingsTest, WindowFrameRule)
{
    struct Case {
        const char *what;
        Settings::Frame id;
        QList<QRect> screens;
        QRect stored;                  // left, top, width, height as stored
        std::optional<QRect> frame;    // what the window gets
    };
    const QRect laptop(0, 25, 1280, 775);
    const QRect small(0, 0, 640, 480);
    const QList<QRect> two{laptop, QRect(1280, 0, 1920, 1080)};
    const Case cases[] = {
        {"main window, height 0", Settings::Frame::MainWindow, {laptop}, QRect(40, 60, 700, 0), std::nullopt},
        {"mini window, top 0", Settings::Frame::MiniWindow, {laptop}, QRect(40, 0, 0, 0), std::nullopt},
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
        settings.setWindowFrame(c.id, c.stored);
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
