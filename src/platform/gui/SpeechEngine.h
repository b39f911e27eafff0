#pragma once

#include <QString>
#include <QStringList>
#include <QTextToSpeech>

#include <functional>
#include <memory>

namespace platform {

// A speech engine as the speech thread drives it. Every call, its
// construction and its destruction happen on that one thread, and any call
// may take long or never return: the program's threads never wait for it.
// QtSpeechEngine speaks through Qt TextToSpeech; tests put fakes in its
// place.
class SpeechEngine {
public:
    // The voices the program offers, numbered from 1 in list order, and the
    // number of the default voice (0 when there is none).
    struct Voices {
        QStringList names;
        int defaultVoice = 0;
    };

    virtual ~SpeechEngine();

    virtual Voices voices() = 0;
    // Starts speaking the text with voice n at Qt's rate (-1 to 1) and
    // returns; false when the engine refused the text at once.
    virtual bool say(const QString &text, int voice, double qtRate) = 0;
    virtual void stop() = 0;

    // Called on the speech thread with each state the engine reports.
    void setStateHandler(std::function<void(QTextToSpeech::State)> handler) { stateHandler_ = std::move(handler); }

protected:
    void reportState(QTextToSpeech::State state)
    {
        if (stateHandler_)
            stateHandler_(state);
    }

private:
    std::function<void(QTextToSpeech::State)> stateHandler_;
};

// Makes the engine, on the speech thread; nullptr when there is none.
using SpeechEngineFactory = std::function<std::unique_ptr<SpeechEngine>()>;

} // namespace platform
