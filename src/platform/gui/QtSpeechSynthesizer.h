#pragma once

#include "platform/gui/SpeechSynthesizer.h"

#include <chrono>
#include <memory>

namespace platform {

// The speech synthesizer over Qt TextToSpeech. It prefers the Speech
// Dispatcher engine where the speech-dispatcher program is installed, flite
// otherwise; the environment variable DICTIONARY_SPEECH_ENGINE names another
// engine, or "none" to go without speech. It offers the voices of the
// system's language and of English, each once; the default voice is the
// engine's voice for the system's locale (English under the "C" locale).
// Creating the Speech Dispatcher engine connects to its daemon, which takes
// seconds; prepare() starts making the engine on a worker thread early in the
// start-up, and the synthesizer waits for it at most `wait`: an engine that
// is not ready by then leaves the program without speech for this run.
class QtSpeechSynthesizer : public SpeechSynthesizer {
public:
    explicit QtSpeechSynthesizer(std::chrono::milliseconds wait = std::chrono::seconds(5));
    // Starts making the engine; the first synthesizer takes it.
    static void prepare();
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
