#pragma once

#include "platform/gui/SpeechSynthesizer.h"

#include <memory>

namespace platform {

// The speech synthesizer over Qt TextToSpeech. It prefers the flite engine,
// which runs inside the program, so that creating it never waits for a
// speech daemon; the environment variable DICTIONARY_SPEECH_ENGINE names
// another engine, or "none" to go without speech.
class QtSpeechSynthesizer : public SpeechSynthesizer {
public:
    QtSpeechSynthesizer();
    ~QtSpeechSynthesizer() override;

    bool available() const override;
    int voiceCount() const override;
    QString voiceName(int number) const override;
    int defaultVoice() const override;
    std::unique_ptr<SpeechChannel> newChannel(int number) override;

    struct Engine;

private:
    std::shared_ptr<Engine> engine_;
};

} // namespace platform
