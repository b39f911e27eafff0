/*
 * Runs on the speech thread. It builds the engine from the factory, forwards the engine's states
 * tagged with the current utterance number, and ends each call with returned().
 */
#include "platform/gui/SpeechWorker.h"

#include <QThread>

namespace platform {

SpeechWorker::SpeechWorker(SpeechEngineFactory makeEngine) : makeEngine_(std::move(makeEngine)) {}

SpeechWorker::~SpeechWorker() = default;

void SpeechWorker::start()
{
    SpeechEngine::Voices voices;
    if (makeEngine_)
        engine_ = makeEngine_();
    if (engine_) {
        // utterance_ is read when a state arrives, so states after a later say() carry the newer
        // number.
        engine_->setStateHandler([this](QTextToSpeech::State state) { emit stateChanged(utterance_, int(state)); });
        voices = engine_->voices();
    }
    emit started(voices.names, voices.defaultVoice);
    emit returned();
}

void SpeechWorker::say(quint64 utterance, const QString &text, int voice, double qtRate)
{
    utterance_ = utterance;
    // A missing engine or a refused text is reported like an engine Error.
    if (!engine_ || !engine_->say(text, voice, qtRate))
        emit stateChanged(utterance, int(QTextToSpeech::Error));
    emit returned();
}

void SpeechWorker::stop()
{
    if (engine_)
        engine_->stop();
    emit returned();
}

void SpeechWorker::shutDown()
{
    engine_.reset();
    thread()->quit();
}

} // namespace platform
