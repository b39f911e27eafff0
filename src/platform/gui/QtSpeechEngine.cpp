#include "platform/gui/QtSpeechEngine.h"

#include <QSet>
#include <QStandardPaths>

namespace platform {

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

} // namespace

std::unique_ptr<SpeechEngine> QtSpeechEngine::create()
{
    const QString name = chooseEngine();
    if (name == QLatin1String("none"))
        return nullptr;
    return std::make_unique<QtSpeechEngine>(name);
}

QtSpeechEngine::QtSpeechEngine(const QString &engineName) : tts_(engineName)
{
    QObject::connect(&tts_, &QTextToSpeech::stateChanged, [this](QTextToSpeech::State state) { reportState(state); });
}

SpeechEngine::Voices QtSpeechEngine::voices()
{
    Voices out;
    voices_.clear();
    if (tts_.state() == QTextToSpeech::Error)
        return out;
    // The engine's default voice is its voice for the system's locale.
    const QLocale wanted = speechLocale();
    if (tts_.availableLocales().contains(wanted) && tts_.locale() != wanted)
        tts_.setLocale(wanted);
    const QLocale startLocale = tts_.locale();
    const QVoice startVoice = tts_.voice();
    // An engine may list hundreds of voices under many locales; the program
    // offers the voices of the system's locale, each name once.
    QSet<QString> seen;
    const QList<QVoice> available = tts_.availableVoices();
    for (const QVoice &voice : available) {
        if (seen.contains(voice.name()))
            continue;
        seen.insert(voice.name());
        voices_.append({startLocale, voice});
        out.names.append(voice.name());
        if (voice == startVoice && out.defaultVoice == 0)
            out.defaultVoice = int(voices_.size());
    }
    if (tts_.locale() != startLocale)
        tts_.setLocale(startLocale);
    if (out.defaultVoice == 0 && !voices_.isEmpty())
        out.defaultVoice = 1;
    return out;
}

bool QtSpeechEngine::say(const QString &text, int voice, double qtRate)
{
    if (voice < 1 || voice > voices_.size() || tts_.state() == QTextToSpeech::Error)
        return false;
    const Voice &v = voices_.at(voice - 1);
    if (tts_.locale() != v.locale)
        tts_.setLocale(v.locale);
    if (tts_.voice() != v.voice)
        tts_.setVoice(v.voice);
    tts_.setRate(qtRate);
    tts_.say(text);
    if (tts_.state() == QTextToSpeech::Error)
        return false;
    // An engine that was still speaking the text before reports no change
    // of state for the new one.
    if (tts_.state() == QTextToSpeech::Speaking)
        reportState(QTextToSpeech::Speaking);
    return true;
}

void QtSpeechEngine::stop()
{
    if (tts_.state() != QTextToSpeech::Error)
        tts_.stop();
}

} // namespace platform
