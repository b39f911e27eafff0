#pragma once

#include "platform/gui/SpeechSynthesizer.h"

#include <memory>

namespace platform {

// The speech synthesizer over Qt TextToSpeech. It prefers the Speech
// Dispatcher engine where the speech-dispatcher program is installed, flite
// otherwise; the environment variable DICTIONARY_SPEECH_ENGINE names another
// engine, or "none" to go without speech. It offers the voices of the
// system's language and of English, each once; the default voice is the
// engine's voice for the system's locale (English under the "C" locale).
// Creating the Speech Dispatcher engine connects to its daemon, which may
// take a few seconds when the daemon has to start first.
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
