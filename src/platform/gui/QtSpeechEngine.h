#pragma once

#include "platform/gui/SpeechEngine.h"

#include <QList>
#include <QLocale>
#include <QTextToSpeech>
#include <QVoice>

namespace platform {

// The speech engine over Qt TextToSpeech. create() prefers the Speech
// Dispatcher engine where the speech-dispatcher program is installed, flite
// otherwise; the environment variable DICTIONARY_SPEECH_ENGINE names another
// engine, or "none" to go without speech. It offers the voices of the
// system's language (English under the "C" locale), each name once; the
// default voice is the engine's voice for that locale.
class QtSpeechEngine : public SpeechEngine {
public:
    // The chosen engine; nullptr when there is none.
    static std::unique_ptr<SpeechEngine> create();

    explicit QtSpeechEngine(const QString &engineName);

    Voices voices() override;
    bool say(const QString &text, int voice, double qtRate) override;
    void stop() override;

private:
    struct Voice {
        QLocale locale;
        QVoice voice;
    };
    QTextToSpeech tts_;
    QList<Voice> voices_;
};

} // namespace platform
