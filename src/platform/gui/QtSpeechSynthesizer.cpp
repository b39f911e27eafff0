#include "platform/gui/QtSpeechSynthesizer.h"

#include "platform/gui/SpeechWorker.h"

#include <QThread>
#include <QTimer>

namespace platform {

namespace {
// How long the end of the program waits for a healthy engine to close.
constexpr unsigned long kShutdownWaitMs = 2000;
} // namespace

// The GUI thread's side of the speech thread, shared by the synthesizer and
// its channels: what is known of the engine, the calls handed to it, and the
// watch of the channel that spoke last, which gets the engine's states.
class QtSpeechSynthesizer::Link : public QObject {
public:
    enum class Status { Starting, Ready, Failed };

    Link(SpeechEngineFactory makeEngine, const Limits &limits) : limits_(limits)
    {
        thread_ = new QThread;
        thread_->setObjectName(QStringLiteral("speech"));
        worker_ = new SpeechWorker(std::move(makeEngine));
        worker_->moveToThread(thread_);
        QObject::connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
        QObject::connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
        QObject::connect(worker_, &SpeechWorker::started, this, &Link::started);
        QObject::connect(worker_, &SpeechWorker::stateChanged, this, [this](quint64 utterance, int state) {
            if (utterance == utterance_ && speaker_)
                speaker_->engineState(QTextToSpeech::State(state));
        });
        QObject::connect(worker_, &SpeechWorker::returned, this, &Link::returned);
        stuck_.setSingleShot(true);
        QObject::connect(&stuck_, &QTimer::timeout, this, &Link::drop);
        thread_->start();
        call(limits_.startMs, [](SpeechWorker &w) { w.start(); });
    }

    ~Link() override
    {
        if (!thread_)
            return;
        QObject::disconnect(worker_, nullptr, this, nullptr);
        QThread *const thread = thread_;
        release();
        thread->wait(kShutdownWaitMs);
    }

    // Called with true once the voices are known, with false when speech
    // is or becomes unavailable.
    std::function<void(bool ready)> onDecided;

    const Limits &limits() const { return limits_; }
    Status status() const { return status_; }
    const QStringList &voices() const { return voices_; }
    int defaultVoice() const { return defaultVoice_; }
    const SpeechWatch *speaker() const { return speaker_; }

    // Hands the text to the engine with the watch as the one that gets its
    // states; false when speech is not available.
    bool say(SpeechWatch *watch, const QString &text, int voice, double wordsPerMinute)
    {
        if (status_ != Status::Ready)
            return false;
        // The channel that spoke before no longer owns the engine's states.
        if (speaker_ && speaker_ != watch)
            speaker_->end();
        speaker_ = watch;
        if (text.isEmpty()) {
            watch->end();
            return true;
        }
        watch->begin(text.size(), wordsPerMinute);
        const quint64 utterance = ++utterance_;
        const double qtRate = wordsPerMinuteToQtRate(wordsPerMinute);
        call(limits_.callMs, [utterance, text, voice, qtRate](SpeechWorker &w) { w.say(utterance, text, voice, qtRate); });
        return true;
    }

    // Stops the engine when the watch's channel spoke last.
    void stop(SpeechWatch *watch)
    {
        if (speaker_ != watch)
            return;
        watch->end();
        if (status_ == Status::Ready)
            call(limits_.callMs, [](SpeechWorker &w) { w.stop(); });
    }

    void forget(const SpeechWatch *watch)
    {
        if (speaker_ == watch)
            speaker_ = nullptr;
    }

private:
    // Runs the call on the speech thread; the engine is stuck when no call
    // returns for ms while calls are outstanding.
    void call(int ms, std::function<void(SpeechWorker &)> work)
    {
        SpeechWorker *const worker = worker_;
        QMetaObject::invokeMethod(worker, [worker, work = std::move(work)] { work(*worker); }, Qt::QueuedConnection);
        if (outstanding_++ == 0)
            stuck_.start(ms);
    }

    void returned()
    {
        if (--outstanding_ > 0)
            stuck_.start(limits_.callMs);
        else
            stuck_.stop();
    }

    void started(const QStringList &voices, int defaultVoice)
    {
        if (voices.isEmpty()) {
            fail();
            return;
        }
        voices_ = voices;
        defaultVoice_ = defaultVoice >= 1 && defaultVoice <= voices.size() ? defaultVoice : 1;
        status_ = Status::Ready;
        if (onDecided)
            onDecided(true);
    }

    // The engine left a call unanswered: its thread is left to itself, to
    // end if the call ever returns; nothing waits for it.
    void drop()
    {
        QObject::disconnect(worker_, nullptr, this, nullptr);
        release();
        thread_ = nullptr;
        worker_ = nullptr;
        outstanding_ = 0;
        if (speaker_)
            speaker_->engineState(QTextToSpeech::Error);
        fail();
    }

    void fail()
    {
        if (status_ == Status::Failed)
            return;
        status_ = Status::Failed;
        if (onDecided)
            onDecided(false);
    }

    // The worker deletes the engine and ends its thread once the calls
    // before have returned.
    void release()
    {
        SpeechWorker *const worker = worker_;
        QMetaObject::invokeMethod(worker, [worker] { worker->shutDown(); }, Qt::QueuedConnection);
    }

    Limits limits_;
    QThread *thread_ = nullptr;
    SpeechWorker *worker_ = nullptr;
    QTimer stuck_;
    int outstanding_ = 0;
    Status status_ = Status::Starting;
    QStringList voices_;
    int defaultVoice_ = 0;
    SpeechWatch *speaker_ = nullptr;
    quint64 utterance_ = 0;
};

namespace {

class QtSpeechChannel : public SpeechChannel {
public:
    QtSpeechChannel(std::shared_ptr<QtSpeechSynthesizer::Link> link, int number)
        : link_(std::move(link)), number_(number), watch_([this] { failed(); })
    {
        watch_.setStartTimeout(link_->limits().speechStartMs);
        watch_.setStallMargin(link_->limits().stallMarginMs);
    }

    ~QtSpeechChannel() override { link_->forget(&watch_); }

    int voice() const override { return number_; }
    bool speak(const QString &text) override { return link_->say(&watch_, text, number_, rate_); }
    void stop() override { link_->stop(&watch_); }
    bool busy() const override { return link_->speaker() == &watch_ && watch_.watching(); }
    double rate() const override { return rate_; }
    void setRate(double wordsPerMinute) override
    {
        // Held to the range that the engine can give.
        rate_ = qtRateToWordsPerMinute(wordsPerMinuteToQtRate(wordsPerMinute));
    }

private:
    void failed()
    {
        // An engine that failed while "speaking" is stopped, so that the
        // next text starts afresh.
        if (link_->speaker() == &watch_ && link_->status() == QtSpeechSynthesizer::Link::Status::Ready)
            link_->stop(&watch_);
        reportFailure();
    }

    std::shared_ptr<QtSpeechSynthesizer::Link> link_;
    int number_;
    double rate_ = qtRateToWordsPerMinute(0.0);   // the engine's normal rate
    SpeechWatch watch_;
};

} // namespace

QtSpeechSynthesizer::QtSpeechSynthesizer(SpeechEngineFactory makeEngine)
    : QtSpeechSynthesizer(std::move(makeEngine), Limits())
{
}

QtSpeechSynthesizer::QtSpeechSynthesizer(SpeechEngineFactory makeEngine, const Limits &limits)
    : link_(std::make_shared<Link>(std::move(makeEngine), limits))
{
    link_->onDecided = [this](bool isReady) {
        if (isReady)
            emit ready();
        else
            emit failed();
    };
}

QtSpeechSynthesizer::~QtSpeechSynthesizer()
{
    // Channels may outlive the synthesizer; they no longer report to it.
    link_->onDecided = nullptr;
}

bool QtSpeechSynthesizer::available() const
{
    return link_->status() == Link::Status::Ready;
}

bool QtSpeechSynthesizer::starting() const
{
    return link_->status() == Link::Status::Starting;
}

int QtSpeechSynthesizer::voiceCount() const
{
    return int(link_->voices().size());
}

QString QtSpeechSynthesizer::voiceName(int number) const
{
    if (number < 1 || number > voiceCount())
        return {};
    return link_->voices().at(number - 1);
}

int QtSpeechSynthesizer::defaultVoice() const
{
    return link_->defaultVoice();
}

std::unique_ptr<SpeechChannel> QtSpeechSynthesizer::newChannel(int number)
{
    if (!available() || number < 1 || number > voiceCount())
        return nullptr;
    return std::make_unique<QtSpeechChannel>(link_, number);
}

} // namespace platform
