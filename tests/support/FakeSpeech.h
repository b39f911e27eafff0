#pragma once

#include "platform/gui/SpeechSynthesizer.h"
#include "platform/gui/SpeechWatch.h"

#include <QStringList>

#include <memory>

namespace testsupport {

// What the fake speech engine heard, shared by all its channels, and how it
// treats a text that it accepts.
struct SpeechLog {
    enum class Engine {
        Speaks,        // speaks the text to its end
        FailsLater,    // starts, then reports an error from the event loop
        NeverStarts,   // stays silent: the start time-out decides
    };
    QStringList spoken;
    int stops = 0;
    bool refuse = false;
    bool busy = false;
    Engine engine = Engine::Speaks;
    bool errorOnStop = false;      // the engine reports an error when stopped
    int startTimeoutMs = 20;       // short, so that tests do not wait
    int channelsMade = 0;
    int ratesSet = 0;              // rates set on any channel
};

// A channel of the fake engine. It watches its texts with the program's own
// watch, fed with the states that the fake engine goes through.
class FakeChannel : public platform::SpeechChannel {
public:
    FakeChannel(int voice, SpeechLog *log);
    int voice() const override { return voice_; }
    bool speak(const QString &text) override;
    void stop() override;
    bool busy() const override { return log_->busy; }
    double rate() const override { return rate_; }
    void setRate(double wordsPerMinute) override
    {
        rate_ = wordsPerMinute;
        ++log_->ratesSet;
    }

private:
    int voice_;
    SpeechLog *log_;
    double rate_ = 180.0;
    platform::SpeechWatch watch_;
};

// A synthesizer with the given voices (numbered from 1). It is ready at
// once, or, made starting, when the test says so.
class FakeSpeech : public platform::SpeechSynthesizer {
public:
    explicit FakeSpeech(SpeechLog *log, QStringList voices = {QStringLiteral("Alex")}, int defaultVoice = 1);
    bool available() const override { return !starting_ && !failed_; }
    bool starting() const override { return starting_; }
    // A synthesizer that is still starting, as a real one is at first.
    void setStarting() { starting_ = true; }
    // Ends the start (ready) or stops speech for the run (failed).
    void becomeReady()
    {
        starting_ = false;
        emit ready();
    }
    void fail()
    {
        starting_ = false;
        failed_ = true;
        emit failed();
    }
    int voiceCount() const override { return int(voices_.size()); }
    QString voiceName(int number) const override;
    int defaultVoice() const override { return defaultVoice_; }
    std::unique_ptr<platform::SpeechChannel> newChannel(int number) override;

private:
    SpeechLog *log_;
    QStringList voices_;
    int defaultVoice_;
    bool starting_ = false;
    bool failed_ = false;
};

} // namespace testsupport
