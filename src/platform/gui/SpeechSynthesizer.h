#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace platform {

// A channel speaks with one voice at its own rate.
class SpeechChannel {
public:
    virtual ~SpeechChannel();
    // The voice's number, counted from 1.
    virtual int voice() const = 0;
    // Hands the text to the engine and returns at once; false when speech
    // is not available. A failure that comes later (the engine refuses the
    // text, reports an error, never starts speaking, never ends, or stops
    // answering) goes to the failure handler.
    virtual bool speak(const QString &text) = 0;
    // Stops the speech; a stopped text is not reported as failed.
    virtual void stop() = 0;
    // A text handed over by this channel has neither ended nor failed.
    virtual bool busy() const = 0;
    // Words per minute.
    virtual double rate() const = 0;
    virtual void setRate(double wordsPerMinute) = 0;

    // Called from the event loop, once for each text that speak() accepted
    // but the engine then failed to speak.
    void setFailureHandler(std::function<void()> handler) { failureHandler_ = std::move(handler); }

protected:
    void reportFailure()
    {
        if (failureHandler_)
            failureHandler_();
    }

private:
    std::function<void()> failureHandler_;
};

// The system's speech synthesizer: its voices, numbered from 1, and a new
// channel per voice. Tests put a fake in its place.
//
// A synthesizer may still be starting when it is made: starting() is true
// and available() false until it emits ready() (the voices are known, speech
// is available) or failed(). failed() also comes later when the engine
// stops answering: speech is then no longer available for this run.
class SpeechSynthesizer : public QObject {
    Q_OBJECT
public:
    explicit SpeechSynthesizer(QObject *parent = nullptr);
    ~SpeechSynthesizer() override;

    virtual bool available() const = 0;
    virtual bool starting() const { return false; }
    virtual int voiceCount() const = 0;
    // The name of voice n (1 to voiceCount), empty for any other n.
    virtual QString voiceName(int number) const = 0;
    // The number of the default voice; 0 when there is none.
    virtual int defaultVoice() const = 0;
    // A new channel on voice n; nullptr when there is no voice n or speech
    // is not available.
    virtual std::unique_ptr<SpeechChannel> newChannel(int number) = 0;

signals:
    // Each emitted at most once, from the event loop.
    void ready();
    void failed();
};

// The rate of a channel in words per minute, the scale of the preferences'
// speed slider (1 to 350), against Qt's rate from -1 to 1: 175 words per
// minute is Qt's normal rate 0, 1 its slowest (-1) and 350 its fastest (1),
// each half of the scale linear; rates outside are held to those limits.
double wordsPerMinuteToQtRate(double wordsPerMinute);
double qtRateToWordsPerMinute(double qtRate);

} // namespace platform
