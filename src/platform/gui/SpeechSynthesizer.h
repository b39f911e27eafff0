#pragma once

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
    // Starts speaking and returns at once; false when the engine refused the
    // text at once. A failure that comes later (the engine reports an error,
    // never starts speaking, or never ends) goes to the failure handler.
    virtual bool speak(const QString &text) = 0;
    // Stops the speech; a stopped text is not reported as failed.
    virtual void stop() = 0;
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
class SpeechSynthesizer {
public:
    virtual ~SpeechSynthesizer();
    virtual bool available() const = 0;
    virtual int voiceCount() const = 0;
    // The name of voice n (1 to voiceCount), empty for any other n.
    virtual QString voiceName(int number) const = 0;
    // The number of the default voice; 0 when there is none.
    virtual int defaultVoice() const = 0;
    // A new channel on voice n; nullptr when there is no voice n.
    virtual std::unique_ptr<SpeechChannel> newChannel(int number) = 0;
};

// The rate of a channel in words per minute against Qt's rate from -1 to 1:
// 180 words per minute is Qt's normal rate 0, 90 its slowest (-1) and 360
// its fastest (1); rates outside are held to those limits.
double wordsPerMinuteToQtRate(double wordsPerMinute);
double qtRateToWordsPerMinute(double qtRate);

} // namespace platform
