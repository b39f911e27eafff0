#pragma once

#include "platform/gui/SpeechEngine.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace platform {

// Drives a speech engine on the thread it lives on: every call reaches it
// by a queued invocation and every answer leaves it by a signal, so the
// thread that asks never waits for the engine. After each call it emits
// returned(), which tells the asking side that the engine still answers.
class SpeechWorker : public QObject {
    Q_OBJECT
public:
    explicit SpeechWorker(SpeechEngineFactory makeEngine);
    ~SpeechWorker() override;

    // Makes the engine and reads its voices: started() with them, or with
    // no voice when there is no engine or it cannot speak.
    void start();
    // Speaks the text as utterance number `utterance`; the engine's states
    // from then on are reported under that number.
    void say(quint64 utterance, const QString &text, int voice, double qtRate);
    void stop();
    // Deletes the engine and ends the thread's event loop.
    void shutDown();

signals:
    void started(const QStringList &voices, int defaultVoice);
    // A QTextToSpeech::State of the utterance.
    void stateChanged(quint64 utterance, int state);
    void returned();

private:
    SpeechEngineFactory makeEngine_;
    std::unique_ptr<SpeechEngine> engine_;
    quint64 utterance_ = 0;
};

} // namespace platform
