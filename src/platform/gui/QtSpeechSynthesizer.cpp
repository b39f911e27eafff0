#include "platform/gui/QtSpeechSynthesizer.h"

#include <QLocale>
#include <QPointer>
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
    const void *speaker = nullptr;   // the channel that spoke last

    bool usable() const { return tts && tts->state() != QTextToSpeech::Error; }
};

namespace {

QString chooseEngine()
{
    const QString wanted = qEnvironmentVariable("DICTIONARY_SPEECH_ENGINE");
    if (!wanted.isEmpty())
        return wanted;
    const QStringList engines = QTextToSpeech::availableEngines();
    if (engines.contains(QStringLiteral("flite")))
        return QStringLiteral("flite");
    return engines.isEmpty() ? QStringLiteral("none") : engines.first();
}

class QtSpeechChannel : public SpeechChannel {
public:
    QtSpeechChannel(std::shared_ptr<QtSpeechSynthesizer::Engine> engine, int number)
        : engine_(std::move(engine)), number_(number) {}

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
        engine_->speaker = this;
        if (!text.isEmpty())
            tts.say(text);
        return tts.state() != QTextToSpeech::Error;
    }

    void stop() override
    {
        if (engine_->usable() && engine_->speaker == this)
            engine_->tts->stop();
    }

    bool busy() const override
    {
        return engine_->usable() && engine_->speaker == this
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
        if (engine_->speaker == this)
            engine_->speaker = nullptr;
    }

private:
    std::shared_ptr<QtSpeechSynthesizer::Engine> engine_;
    int number_;
    double rate_ = 180.0;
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
    const QLocale startLocale = tts.locale();
    const QVoice startVoice = tts.voice();
    // Qt lists the voices of one locale at a time; number them all.
    const QList<QLocale> locales = tts.availableLocales();
    for (const QLocale &locale : locales) {
        tts.setLocale(locale);
        const QList<QVoice> voices = tts.availableVoices();
        for (const QVoice &voice : voices) {
            engine_->voices.append({locale, voice});
            if (locale == startLocale && voice == startVoice)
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
