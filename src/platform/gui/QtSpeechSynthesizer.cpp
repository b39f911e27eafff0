#include "platform/gui/QtSpeechSynthesizer.h"

#include "platform/gui/SpeechWatch.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <QTextToSpeech>
#include <QVoice>

#include <condition_variable>
#include <mutex>

namespace platform {

struct QtSpeechSynthesizer::Engine {
    struct Voice {
        QLocale locale;
        QVoice voice;
    };
    std::unique_ptr<QTextToSpeech> tts;
    QList<Voice> voices;
    int defaultVoice = 0;
    SpeechWatch *speaker = nullptr;   // the watch of the channel that spoke last

    bool usable() const { return tts && tts->state() != QTextToSpeech::Error; }
};

namespace {

QString chooseEngine()
{
    const QString wanted = qEnvironmentVariable("DICTIONARY_SPEECH_ENGINE");
    if (!wanted.isEmpty())
        return wanted;
    const QStringList engines = QTextToSpeech::availableEngines();
    // Speech Dispatcher speaks reliably wherever its daemon is installed;
    // flite, which runs inside the program, fails on short texts under
    // PulseAudio, so it only comes second.
    if (engines.contains(QStringLiteral("speechd"))
        && !QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty())
        return QStringLiteral("speechd");
    if (engines.contains(QStringLiteral("flite")))
        return QStringLiteral("flite");
    return engines.isEmpty() ? QStringLiteral("none") : engines.first();
}

// The locale whose voices the program offers: the system's, or English
// when the system has none (the "C" locale).
QLocale speechLocale()
{
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C || system.language() == QLocale::AnyLanguage)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return system;
}

class QtSpeechChannel : public SpeechChannel {
public:
    QtSpeechChannel(std::shared_ptr<QtSpeechSynthesizer::Engine> engine, int number)
        : engine_(std::move(engine)), number_(number), watch_([this] { failed(); })
    {
        if (engine_->tts)
            QObject::connect(engine_->tts.get(), &QTextToSpeech::stateChanged, &watch_,
                             [this](QTextToSpeech::State state) {
                                 if (engine_->speaker == &watch_)
                                     watch_.engineState(state);
                             });
    }

    int voice() const override { return number_; }

    bool speak(const QString &text) override
    {
        if (!engine_->usable())
            return false;
        QTextToSpeech &tts = *engine_->tts;
        const auto &v = engine_->voices.at(number_ - 1);
        if (tts.locale() != v.locale)
            tts.setLocale(v.locale);
        if (tts.voice() != v.voice)
            tts.setVoice(v.voice);
        tts.setRate(wordsPerMinuteToQtRate(rate_));
        // The channel that spoke before no longer owns the engine's states.
        if (engine_->speaker && engine_->speaker != &watch_)
            engine_->speaker->end();
        engine_->speaker = &watch_;
        if (text.isEmpty()) {
            watch_.end();
            return true;
        }
        watch_.begin(text.size(), rate_);
        tts.say(text);
        if (tts.state() == QTextToSpeech::Error) {
            watch_.end();   // refused at once: speak() says so itself
            return false;
        }
        if (tts.state() == QTextToSpeech::Speaking)
            watch_.engineState(QTextToSpeech::Speaking);
        return true;
    }

    void stop() override
    {
        if (engine_->speaker != &watch_)
            return;
        watch_.end();
        if (engine_->usable())
            engine_->tts->stop();
    }

    bool busy() const override
    {
        return engine_->usable() && engine_->speaker == &watch_
            && engine_->tts->state() == QTextToSpeech::Speaking;
    }

    double rate() const override { return rate_; }
    void setRate(double wordsPerMinute) override
    {
        // Held to the range that the engine can give.
        rate_ = qtRateToWordsPerMinute(wordsPerMinuteToQtRate(wordsPerMinute));
    }

    ~QtSpeechChannel() override
    {
        if (engine_->speaker == &watch_)
            engine_->speaker = nullptr;
    }

private:
    void failed()
    {
        // An engine that stalls while "speaking" is stopped, so that the
        // next text starts afresh.
        if (engine_->speaker == &watch_ && !watch_.watching() && engine_->usable()
            && engine_->tts->state() == QTextToSpeech::Speaking)
            engine_->tts->stop();
        reportFailure();
    }

    std::shared_ptr<QtSpeechSynthesizer::Engine> engine_;
    int number_;
    double rate_ = 180.0;
    SpeechWatch watch_;
};

} // namespace

namespace {

// The engine made on a worker thread: connecting to a speech daemon can take
// seconds, which the start-up spends on its other steps meanwhile.
struct Preparation {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    QTextToSpeech *tts = nullptr;   // moved to the GUI thread once made
};

std::shared_ptr<Preparation> &preparation()
{
    static std::shared_ptr<Preparation> p;
    return p;
}

} // namespace

void QtSpeechSynthesizer::prepare()
{
    if (preparation() || !QCoreApplication::instance())
        return;
    auto p = std::make_shared<Preparation>();
    preparation() = p;
    const QString name = chooseEngine();
    if (name == QLatin1String("none")) {
        p->finished = true;
        return;
    }
    QThread *const guiThread = QCoreApplication::instance()->thread();
    QThread *worker = QThread::create([p, name, guiThread] {
        auto *tts = new QTextToSpeech(name);
        tts->moveToThread(guiThread);
        const std::lock_guard lock(p->mutex);
        p->finished = true;
        if (p->abandoned)
            tts->deleteLater();
        else
            p->tts = tts;
        p->done.notify_all();
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

QtSpeechSynthesizer::QtSpeechSynthesizer(std::chrono::milliseconds wait) : engine_(std::make_shared<Engine>())
{
    prepare();
    const std::shared_ptr<Preparation> p = preparation();
    if (!p)
        return;
    {
        std::unique_lock lock(p->mutex);
        if (!p->done.wait_for(lock, wait, [&] { return p->finished; })) {
            // An engine that does not answer in time is dropped when it does.
            p->abandoned = true;
            return;
        }
        engine_->tts.reset(p->tts);
        p->tts = nullptr;
    }
    if (!engine_->tts)
        return;
    if (!engine_->usable())
        return;
    QTextToSpeech &tts = *engine_->tts;
    // The engine's default voice is its voice for the system's locale.
    const QLocale wanted = speechLocale();
    if (tts.availableLocales().contains(wanted) && tts.locale() != wanted)
        tts.setLocale(wanted);
    const QLocale startLocale = tts.locale();
    const QVoice startVoice = tts.voice();
    // An engine may list hundreds of voices under many locales; the program
    // offers the voices of the system's locale, each name once.
    QSet<QString> seen;
    const QList<QVoice> voices = tts.availableVoices();
    for (const QVoice &voice : voices) {
        if (seen.contains(voice.name()))
            continue;
        seen.insert(voice.name());
        engine_->voices.append({startLocale, voice});
        if (voice == startVoice && engine_->defaultVoice == 0)
            engine_->defaultVoice = int(engine_->voices.size());
    }
    if (tts.locale() != startLocale)
        tts.setLocale(startLocale);
    if (engine_->defaultVoice == 0 && !engine_->voices.isEmpty())
        engine_->defaultVoice = 1;
}

QtSpeechSynthesizer::~QtSpeechSynthesizer() = default;

bool QtSpeechSynthesizer::available() const
{
    return engine_->usable() && !engine_->voices.isEmpty();
}

int QtSpeechSynthesizer::voiceCount() const
{
    return available() ? int(engine_->voices.size()) : 0;
}

QString QtSpeechSynthesizer::voiceName(int number) const
{
    if (number < 1 || number > voiceCount())
        return {};
    return engine_->voices.at(number - 1).voice.name();
}

int QtSpeechSynthesizer::defaultVoice() const
{
    return available() ? engine_->defaultVoice : 0;
}

std::unique_ptr<SpeechChannel> QtSpeechSynthesizer::newChannel(int number)
{
    if (number < 1 || number > voiceCount())
        return nullptr;
    return std::make_unique<QtSpeechChannel>(engine_, number);
}

} // namespace platform
