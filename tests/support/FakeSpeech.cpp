/*
 * Fake channels record each accepted text in the shared log and feed the program's SpeechWatch the
 * engine states that the log's Engine setting picks, so the watch's own time-out and failure paths
 * run. FakeSpeech hands out a channel only when it is available and the number names one of its
 * voices.
 */
#include "support/FakeSpeech.h"

namespace testsupport {

FakeChannel::FakeChannel(int voice, SpeechLog *log)
    : voice_(voice), log_(log), watch_([this] { reportFailure(); })
{
    // The time-out is read from the log once, when the channel is made.
    watch_.setStartTimeout(log_->startTimeoutMs);
}

bool FakeChannel::speak(const QString &text)
{
    // A refused text is neither logged nor watched.
    if (log_->refuse)
        return false;
    log_->spoken << text;
    watch_.begin(text.size(), 180.0);
    switch (log_->engine) {
    case SpeechLog::Engine::Speaks:
        watch_.engineState(QTextToSpeech::Speaking);
        watch_.engineState(QTextToSpeech::Ready);
        break;
    case SpeechLog::Engine::FailsLater:
        watch_.engineState(QTextToSpeech::Speaking);
        // Queued, so the error reaches the watch from the event loop after speak has returned
        // true; with watch_ as context it is dropped if the channel is destroyed first.
        QMetaObject::invokeMethod(&watch_, [this] { watch_.engineState(QTextToSpeech::Error); },
                                  Qt::QueuedConnection);
        break;
    case SpeechLog::Engine::NeverStarts:
        break;
    }
    return true;
}

void FakeChannel::stop()
{
    ++log_->stops;
    log_->busy = false;
    watch_.end();
    if (log_->errorOnStop)
        watch_.engineState(QTextToSpeech::Error);
}

FakeSpeech::FakeSpeech(SpeechLog *log, QStringList voices, int defaultVoice)
    : log_(log), voices_(std::move(voices)), defaultVoice_(defaultVoice)
{
}

QString FakeSpeech::voiceName(int number) const
{
    return number >= 1 && number <= voices_.size() ? voices_.at(number - 1) : QString();
}

std::unique_ptr<platform::SpeechChannel> FakeSpeech::newChannel(int number)
{
    // Numbers outside 1..voiceCount, or a starting or failed synthesizer, give nullptr and leave
    // channelsMade unchanged.
    if (!available() || number < 1 || number > voices_.size())
        return nullptr;
    ++log_->channelsMade;
    return std::make_unique<FakeChannel>(number, log_);
}

} // namespace testsupport
