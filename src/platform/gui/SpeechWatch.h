#pragma once

#include <QObject>
#include <QTextToSpeech>
#include <QTimer>

#include <functional>

namespace platform {

// Watches one utterance that a speech engine accepted, so that a failure
// after speak() has returned still reaches the user. The utterance fails when
// the engine reports an error while it is ours, when the engine does not
// start speaking within the start time-out, or when it is still speaking long
// after any real speech of that length would have ended (an engine with no
// sound device can stay "speaking" for ever). The failure is reported once,
// from the event loop, never from inside begin() or engineState().
class SpeechWatch : public QObject {
    Q_OBJECT
public:
    // How long an engine may take to start speaking.
    static constexpr int kStartTimeoutMs = 5000;
    // The slack added to the longest time that the text can take.
    static constexpr int kStallMarginMs = 15000;

    explicit SpeechWatch(std::function<void()> onFailure, QObject *parent = nullptr);

    void setStartTimeout(int ms) { startTimeoutMs_ = ms; }
    void setStallMargin(int ms) { stallMarginMs_ = ms; }

    // An utterance of `characters` characters at `wordsPerMinute` was handed
    // to the engine; any earlier utterance is forgotten.
    void begin(qsizetype characters, double wordsPerMinute);
    // The engine's new state.
    void engineState(QTextToSpeech::State state);
    // The utterance ended on our side (stopped, refused at once, replaced):
    // nothing more is reported for it.
    void end();

    bool watching() const { return watching_; }
    bool started() const { return started_; }

    // How long speech of that length may run before it counts as stalled:
    // three times its time at a sixth of the rate's pace in characters
    // (a word and its space taken as six characters), plus the margin. A
    // rate below half the normal one counts as half the normal one: the
    // engine's slowest pace.
    static qint64 stallLimitMs(qsizetype characters, double wordsPerMinute, int marginMs);

private:
    void fail();

    std::function<void()> onFailure_;
    QTimer startTimer_;
    QTimer stallTimer_;
    int startTimeoutMs_ = kStartTimeoutMs;
    int stallMarginMs_ = kStallMarginMs;
    qsizetype characters_ = 0;
    double wordsPerMinute_ = 180.0;
    bool watching_ = false;
    bool started_ = false;
};

} // namespace platform
