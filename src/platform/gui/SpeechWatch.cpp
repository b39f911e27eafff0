#include "platform/gui/SpeechWatch.h"

#include "platform/gui/SpeechSynthesizer.h"

#include <algorithm>
#include <limits>

namespace platform {

SpeechWatch::SpeechWatch(std::function<void()> onFailure, QObject *parent)
    : QObject(parent), onFailure_(std::move(onFailure))
{
    startTimer_.setSingleShot(true);
    stallTimer_.setSingleShot(true);
    connect(&startTimer_, &QTimer::timeout, this, [this] {
        if (watching_ && !started_)
            fail();
    });
    connect(&stallTimer_, &QTimer::timeout, this, [this] {
        if (watching_ && started_)
            fail();
    });
}

qint64 SpeechWatch::stallLimitMs(qsizetype characters, double wordsPerMinute, int marginMs)
{
    // An engine at its slowest rate still speaks at about half its normal
    // pace.
    const double slowestPace = qtRateToWordsPerMinute(0.0) / 2.0;
    const double charactersPerSecond = std::max(wordsPerMinute, slowestPace) * 6.0 / 60.0;
    const double ms = 3.0 * 1000.0 * double(std::max<qsizetype>(characters, 0)) / charactersPerSecond;
    const double limit = std::min(ms + marginMs, double(std::numeric_limits<int>::max()));
    return qint64(limit);
}

void SpeechWatch::begin(qsizetype characters, double wordsPerMinute)
{
    stallTimer_.stop();
    characters_ = characters;
    wordsPerMinute_ = wordsPerMinute;
    watching_ = true;
    started_ = false;
    startTimer_.start(startTimeoutMs_);
}

void SpeechWatch::engineState(QTextToSpeech::State state)
{
    if (!watching_)
        return;
    switch (state) {
    case QTextToSpeech::Speaking:
        if (!started_) {
            started_ = true;
            startTimer_.stop();
            stallTimer_.start(int(stallLimitMs(characters_, wordsPerMinute_, stallMarginMs_)));
        }
        break;
    case QTextToSpeech::Ready:
        // The text has ended. A Ready before any Speaking may still be the
        // engine settling after an earlier stop; the start time-out decides.
        if (started_)
            end();
        break;
    case QTextToSpeech::Paused:
        break;
    case QTextToSpeech::Error:
        fail();
        break;
    }
}

void SpeechWatch::end()
{
    watching_ = false;
    started_ = false;
    startTimer_.stop();
    stallTimer_.stop();
}

void SpeechWatch::fail()
{
    end();
    // From the event loop: the handler may show a modal alert, which must not
    // run inside the engine's own signal.
    QMetaObject::invokeMethod(this, [this] {
        if (onFailure_)
            onFailure_();
    }, Qt::QueuedConnection);
}

} // namespace platform
