/*
 * Gives the channel and synthesizer interfaces their out-of-line destructors and converts channel
 * rates between words per minute and Qt's -1 to 1 scale, each half linear around 175.
 */
#include "platform/gui/SpeechSynthesizer.h"

#include <algorithm>

namespace platform {

SpeechChannel::~SpeechChannel() = default;
SpeechSynthesizer::SpeechSynthesizer(QObject *parent) : QObject(parent) {}
SpeechSynthesizer::~SpeechSynthesizer() = default;

namespace {
constexpr double kNormal = 175.0;
constexpr double kSlowest = 1.0;
constexpr double kFastest = 350.0;
} // namespace

double wordsPerMinuteToQtRate(double wordsPerMinute)
{
    const double wpm = std::clamp(wordsPerMinute, kSlowest, kFastest);
    // The slower half maps 1 to 175 onto -1 to 0, for example 88 gives (88 - 175) / 174 = -0.5;
    // above 175 the divisor is 175.
    if (wpm <= kNormal)
        return (wpm - kNormal) / (kNormal - kSlowest);
    return (wpm - kNormal) / (kFastest - kNormal);
}

double qtRateToWordsPerMinute(double qtRate)
{
    const double rate = std::clamp(qtRate, -1.0, 1.0);
    // The inverse split: -0.5 gives 175 - 0.5 * 174 = 88, and 0.5 gives 175 + 0.5 * 175 = 262.5.
    if (rate <= 0.0)
        return kNormal + rate * (kNormal - kSlowest);
    return kNormal + rate * (kFastest - kNormal);
}

} // namespace platform
