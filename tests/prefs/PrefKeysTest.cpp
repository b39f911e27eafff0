/*
 * Tests the preference keys and the start-and-quit flow around a preference store kept in a file
 * under the test environment's config folder. A first run writes an empty file at once and then
 * sets its defaults only in memory; saveAtQuit writes those defaults with the live lists, and
 * restoreState reads the voice settings and the lists back on the next start. Opening a new store
 * on the same path stands for a new run.
 */
#include "prefs/PrefKeys.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

namespace {

class StartAndQuit : public ::testing::Test {
protected:
    // Creates the folder the store expects and points path at the file in it; nothing is written
    // until a test does.
    StartAndQuit()
    {
        const QString folder = env.configHome() + QStringLiteral("/Tarvex/English-German Dict");
        QDir().mkpath(folder);
        path = folder + QStringLiteral("/Preferences_02");
    }
    testsupport::TestEnvironment env;
    QString path;
};

} // namespace

TEST(PrefKeysList, HoldsTheWholeVocabularyOnce)
{
    const QStringList keys = PrefKeys::allKeys();
    // Both counts must be 25: the set drops duplicates, so equal sizes mean no key appears twice.
    EXPECT_EQ(keys.size(), 25);
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 25);
    EXPECT_FALSE(keys.contains(QString::fromLatin1(PrefKeys::kVersionName)));
}

TEST_F(StartAndQuit, FirstRunSetsTheDefaultsInMemoryOnly)
{
    struct Case {
        const char *what;
        std::optional<PrefKeys::SpeechDefaults> speech;
        qsizetype keys;
    };
    // With speech the defaults add the voice index and rate, giving 6 keys instead of 4.
    for (const Case &c : {Case{"with speech", PrefKeys::SpeechDefaults{3, 0.55}, 6},
                          Case{"without speech", std::nullopt, 4}}) {
        SCOPED_TRACE(c.what);
        // Removing the file makes each case a first run with nothing to load.
        QFile::remove(path);
        TarvexPrefs prefs(path, PrefKeys::kVersionName);
        ASSERT_TRUE(prefs.writeToFile().ok()); // the start-up's immediate write
        ASSERT_TRUE(prefs.isEmpty());
        PrefKeys::setFirstRunDefaults(prefs, c.speech);
        EXPECT_EQ(prefs.keys().size(), c.keys);
        EXPECT_EQ(prefs.getStrValue(PrefKeys::kMainWDTextFont), QStringLiteral("Baskerville"));
        EXPECT_EQ(prefs.getIntValue(PrefKeys::kMainWDTextSize), 16);
        // The Integer stored for the size also reads back as the text "16".
        EXPECT_EQ(prefs.getStrValue(PrefKeys::kMainWDTextSize), QStringLiteral("16"));
        EXPECT_TRUE(prefs.getDateValue(PrefKeys::kLastUpdateCheck).isNever());
        EXPECT_TRUE(prefs.getBoolValue(PrefKeys::kAutoCheckForUpdates));
        if (c.speech) {
            EXPECT_EQ(prefs.getIntValue(PrefKeys::kVOICEindex), 3);
            const auto rate = prefs.getVariantValue(PrefKeys::kVOICErate);
            ASSERT_TRUE(rate);
            EXPECT_EQ(std::get<double>(*rate), 0.55);
        } else {
            EXPECT_FALSE(prefs.getVariantValue(PrefKeys::kVOICEindex));
            EXPECT_FALSE(prefs.getVariantValue(PrefKeys::kVOICErate));
        }
        // The file written at start still holds no keys.
        EXPECT_EQ(QFileInfo(path).size(), 8);
        prefs.removeAllValues();
        prefs.writeToFile();
    }
}

TEST_F(StartAndQuit, LaterRunRestoresVoiceAndTheLiveLists)
{
    {
        // First run, then quit with empty lists.
        TarvexPrefs prefs(path, PrefKeys::kVersionName);
        prefs.writeToFile();
        PrefKeys::setFirstRunDefaults(prefs, PrefKeys::SpeechDefaults{2, 0.5});
        const auto result = PrefKeys::saveAtQuit(prefs, std::make_shared<PrefsIntArray>(),
                                                 std::make_shared<PrefStringArray>());
        ASSERT_TRUE(result.ok()) << result.message.toStdString();
    }
    {
        TarvexPrefs prefs(path, PrefKeys::kVersionName);
        ASSERT_FALSE(prefs.isEmpty());
        EXPECT_TRUE(prefs.getVariantValue(PrefKeys::kSelectedDictionaries)); // stored even when empty
        // restoreState hands back the two lists as shared arrays equal to the stored ones; the
        // test edits them through those pointers, and saveAtQuit writes whatever they hold then.
        PrefKeys::RestoredState state = PrefKeys::restoreState(prefs);
        EXPECT_EQ(state.voiceIndex, 2);
        EXPECT_EQ(state.voiceRate, 0.5);
        EXPECT_EQ(state.selectedDictionaries, prefs.getIntArrValue(PrefKeys::kSelectedDictionaries));
        EXPECT_EQ(state.unfoundWords, prefs.getStringArrValue(PrefKeys::kUnfoundedWords));
        // The running program changes the globals; the preferences window
        // saves the rate as an Integer.
        state.selectedDictionaries->arr = {4, 2};
        state.unfoundWords->arr.append(QStringLiteral("gr\u00fc\u00dfen"));
        // The rate goes in as an Integer 150 and is still restored as the double 150.0 below.
        prefs.setValue(PrefKeys::kVOICErate, 150);
        prefs.setValue(PrefKeys::kWINkindOfSearch, 7);
        ASSERT_TRUE(PrefKeys::saveAtQuit(prefs, state.selectedDictionaries, state.unfoundWords).ok());
    }
    TarvexPrefs prefs(path, PrefKeys::kVersionName);
    const PrefKeys::RestoredState state = PrefKeys::restoreState(prefs);
    EXPECT_EQ(state.voiceRate, 150.0);
    EXPECT_EQ(state.selectedDictionaries->arr, (QList<qint32>{4, 2}));
    EXPECT_EQ(state.unfoundWords->arr, QStringList{QStringLiteral("gr\u00fc\u00dfen")});
    EXPECT_EQ(prefs.getIntValue(PrefKeys::kWINkindOfSearch), 7); // the window maps it to row 0
    // The font default set in memory on the first run reached the file through the first
    // saveAtQuit and survived the second.
    EXPECT_EQ(prefs.getStrValue(PrefKeys::kMainWDTextFont), QStringLiteral("Baskerville"));
}
