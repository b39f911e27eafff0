#include "platform/gui/SpeechWatch.h"

#include <QTest>

#include <gtest/gtest.h>

using platform::SpeechWatch;

namespace {

// A watch with short time-outs that counts its failures.
struct Watched {
    int failures = 0;
    SpeechWatch watch{[this] { ++failures; }};
    Watched()
    {
        watch.setStartTimeout(20);
        watch.setStallMargin(20);
    }
    // Runs the event loop well past both time-outs.
    void settle() { QTest::qWait(200); }
};

} // namespace

TEST(SpeechWatch, ReportsEachWayOfFailingOnceAndNothingElse)
{
    using S = QTextToSpeech::State;
    struct Case {
        const char *name;
        std::vector<S> states;   // what the engine reports after the text was handed over
        bool stopped;            // the user stops it afterwards
        int failures;
    };
    const Case cases[] = {
        {"spoken to its end", {S::Speaking, S::Ready}, false, 0},
        {"error while speaking", {S::Speaking, S::Error}, false, 1},
        {"error before speaking", {S::Error}, false, 1},
        {"error reported twice", {S::Error, S::Error}, false, 1},
        {"never starts", {}, false, 1},
        {"ready left over from an earlier stop", {S::Ready}, false, 1},
        {"stalled while speaking", {S::Speaking}, false, 1},
        {"paused then spoken", {S::Speaking, S::Paused, S::Speaking, S::Ready}, false, 0},
        {"stopped before starting", {}, true, 0},
        {"stopped while speaking", {S::Speaking}, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Watched w;
        w.watch.begin(0, 180.0);
        for (S s : c.states)
            w.watch.engineState(s);
        if (c.stopped)
            w.watch.end();
        EXPECT_EQ(w.failures, 0);   // never reported from inside the calls
        w.settle();
        EXPECT_EQ(w.failures, c.failures);
        EXPECT_FALSE(w.watch.watching() && c.failures > 0);
    }
}

TEST(SpeechWatch, StatesOutsideAnUtteranceAreIgnored)
{
    Watched w;
    w.watch.engineState(QTextToSpeech::Error);   // nothing handed over yet
    w.watch.begin(0, 180.0);
    w.watch.engineState(QTextToSpeech::Speaking);
    w.watch.engineState(QTextToSpeech::Ready);
    w.watch.engineState(QTextToSpeech::Error);   // after the text ended
    w.settle();
    EXPECT_EQ(w.failures, 0);
}

TEST(SpeechWatch, ANewTextReplacesTheOldOne)
{
    Watched w;
    w.watch.setStartTimeout(60000);
    w.watch.begin(0, 180.0);
    w.watch.engineState(QTextToSpeech::Speaking);
    w.watch.begin(0, 180.0);   // the new text has not started yet
    EXPECT_FALSE(w.watch.started());
    w.watch.engineState(QTextToSpeech::Speaking);
    w.watch.engineState(QTextToSpeech::Ready);
    w.settle();
    EXPECT_EQ(w.failures, 0);
    EXPECT_FALSE(w.watch.watching());
}

TEST(SpeechWatch, LongTextsMaySpeakLong)
{
    // 1800 characters at 180 words per minute take about 100 s; the guard
    // allows three times that, plus the margin.
    EXPECT_EQ(SpeechWatch::stallLimitMs(1800, 180.0, 15000), 300000 + 15000);
    // Slower speech is given more time; nothing overflows.
    EXPECT_GT(SpeechWatch::stallLimitMs(1800, 90.0, 0), SpeechWatch::stallLimitMs(1800, 180.0, 0));
    EXPECT_EQ(SpeechWatch::stallLimitMs(0, 180.0, 15000), 15000);
    EXPECT_LE(SpeechWatch::stallLimitMs(qsizetype(1) << 40, 1.0, 15000), std::numeric_limits<int>::max());
    EXPECT_GT(SpeechWatch::stallLimitMs(100, 0.0, 0), 0);   // a zero rate does not divide by zero
    // The slowest rate of the speed slider (1, Qt's -1) speaks at about half
    // the normal pace, not at one word a minute.
    EXPECT_EQ(SpeechWatch::stallLimitMs(40, 1.0, 0), SpeechWatch::stallLimitMs(40, 87.5, 0));
    EXPECT_LT(SpeechWatch::stallLimitMs(40, 1.0, 15000), 60000);
}
