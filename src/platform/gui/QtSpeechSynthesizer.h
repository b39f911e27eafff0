#pragma once

#include "platform/gui/QtSpeechEngine.h"
#include "platform/gui/SpeechSynthesizer.h"
#include "platform/gui/SpeechWatch.h"

#include <memory>

namespace platform {

// The speech synthesizer: a speech engine (Qt TextToSpeech unless another
// is given) on a thread of its own. The constructor returns at once; the
// engine is made and its voices are read on that thread, and the
// synthesizer emits ready() or failed() when they are known. Every call of
// the engine is handed to the thread and its states come back by queued
// signals, so no call waits for the engine. An engine that leaves a call
// unanswered for longer than the limit is dropped (its thread is left to
// itself): speech is then unavailable for the run, the text in hand counts
// as failed, and the synthesizer emits failed().
class QtSpeechSynthesizer : public SpeechSynthesizer {
public:
    struct Limits {
        int startMs = 30000;  // making the engine and reading its voices
        int callMs = 8000;    // any other call
        int speechStartMs = SpeechWatch::kStartTimeoutMs;
        int stallMarginMs = SpeechWatch::kStallMarginMs;
    };

    explicit QtSpeechSynthesizer(SpeechEngineFactory makeEngine = &QtSpeechEngine::create);
    QtSpeechSynthesizer(SpeechEngineFactory makeEngine, const Limits &limits);
    ~QtSpeechSynthesizer() override;

    bool available() const override;
    bool starting() const override;
    int voiceCount() const override;
    QString voiceName(int number) const override;
    int defaultVoice() const override;
    std::unique_ptr<SpeechChannel> newChannel(int number) override;

    class Link;

private:
    std::shared_ptr<Link> link_;
};

} // namespace platform
