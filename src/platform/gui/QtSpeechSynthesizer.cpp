#include "platform/gui/QtSpeechSynthesizer.h"

#include "platform/gui/SpeechWatch.h"

#include <QLocale>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QStandardPaths>
#include <QTextToSpeech>
#include <QVoice>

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

QtSpeechSynthesizer::QtSpeechSynthesizer() : engine_(std::make_shared<Engine>())
{
    const QString name = chooseEngine();
    if (name == QLatin1String("none"))
        return;
    engine_->tts = std::make_unique<QTextToSpeech>(name);
    if (!engine_->usable())
        return;
    QTextToSpeech &tts = *engine_->tts;
    // The engine's default voice is its voice for the system's locale.
    const QLocale wanted = speechLocale();
    if (tts.availableLocales().contains(wanted) && tts.locale() != wanted)
        tts.setLocale(wanted);
    const QLocale startLocale = tts.locale();
    const QVoice startVoice = tts.voice();
    // Qt lists the voices of one locale at a time, and an engine may list
    // the same voice under many locales. The program offers the voices of
    // the system's language and of English, each voice once.
    const QList<QLocale::Language> languages = {startLocale.language(), QLocale::English};
    QList<QLocale> locales;
    locales << startLocale;
    for (const QLocale &locale : tts.availableLocales())
        if (locale != startLocale && languages.contains(locale.language()))
            locales << locale;
    QSet<QPair<QString, QLocale>> seen;
    for (const QLocale &locale : std::as_const(locales)) {
        if (tts.locale() != locale)
            tts.setLocale(locale);
        const QList<QVoice> voices = tts.availableVoices();
        for (const QVoice &voice : voices) {
            const QPair<QString, QLocale> key(voice.name(), voice.locale());
            if (seen.contains(key))
                continue;
            seen.insert(key);
            engine_->voices.append({locale, voice});
            if (locale == startLocale && voice == startVoice && engine_->defaultVoice == 0)
                engine_->defaultVoice = int(engine_->voices.size());
        }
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
