#include "platform/gui/SpeechSynthesizer.h"

#include <gtest/gtest.h>

// The speed slider's scale, 1 to 350 with 175 in the middle, spans Qt's
// whole rate from -1 to 1.
TEST(SpeechRate, WordsPerMinuteMapOntoQtsRate)
{
    struct Case { double wpm; double qt; };
    const Case cases[] = {
        {175, 0.0}, {1, -1.0}, {350, 1.0}, {88, -0.5}, {262.5, 0.5},
        {0, -1.0}, {-5, -1.0}, {1000, 1.0},   // held to the limits
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(platform::wordsPerMinuteToQtRate(c.wpm), c.qt) << c.wpm;
}

TEST(SpeechRate, EverySliderValueRoundTrips)
{
    for (int wpm = 1; wpm <= 350; ++wpm)
        EXPECT_NEAR(platform::qtRateToWordsPerMinute(platform::wordsPerMinuteToQtRate(wpm)), wpm, 1e-9) << wpm;
    EXPECT_DOUBLE_EQ(platform::qtRateToWordsPerMinute(0.0), 175.0);
    EXPECT_DOUBLE_EQ(platform::qtRateToWordsPerMinute(-3.0), 1.0);
    EXPECT_DOUBLE_EQ(platform::qtRateToWordsPerMinute(3.0), 350.0);
}
