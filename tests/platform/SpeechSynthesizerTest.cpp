#include "platform/gui/SpeechSynthesizer.h"

#include <gtest/gtest.h>

TEST(SpeechRate, WordsPerMinuteMapOntoQtsRate)
{
    struct Case { double wpm; double qt; };
    const Case cases[] = {
        {180, 0.0}, {90, -1.0}, {360, 1.0}, {135, -0.5}, {270, 0.5},
        {10, -1.0}, {1000, 1.0},   // held to the limits
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(platform::wordsPerMinuteToQtRate(c.wpm), c.qt) << c.wpm;
}

TEST(SpeechRate, RoundTripsInsideTheRange)
{
    for (double wpm : {90.0, 120.0, 180.0, 200.0, 359.0})
        EXPECT_NEAR(platform::qtRateToWordsPerMinute(platform::wordsPerMinuteToQtRate(wpm)), wpm, 1e-9);
    EXPECT_DOUBLE_EQ(platform::qtRateToWordsPerMinute(-3.0), 90.0);
    EXPECT_DOUBLE_EQ(platform::qtRateToWordsPerMinute(3.0), 360.0);
}
