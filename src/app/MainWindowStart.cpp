#include "app/MainWindowStart.h"

#include "app/Globals.h"
#include "app/SessionSetup.h"
#include "mainwindow/MainWindow.h"
#include "platform/engine/ImageReadAhead.h"
#include "platform/gui/SpeechSynthesizer.h"
#include "prefs/Settings.h"
#include "prefs/TarvexPrefs.h"

#include <QTimer>

void MainWindowStart::run(Dictionary dictionary, bool firstRun, const std::function<void()> &refreshAppearance,
                          QStringList *steps) const
{
    const auto done = [steps](const char *step) {
        if (steps)
            *steps << QString::fromLatin1(step);
    };

    // The dictionary opens before the window shows what the session holds.
    lookups.open(dictionary.path, std::move(dictionary.readAhead), dictionary.dataFolder, dictionary.edition);
    window.setSpeech(speech);
    window.Show();
    done("main-window");

    // A first run offers a word to start with, and stores its values; the
    // default voice's channel, which the window keeps, gives the stored rate.
    // A later run gives the window the stored voice.
    if (firstRun) {
        window.proposeQuery(QStringLiteral("apple"));
        if (refreshAppearance)
            refreshAppearance();
        window.useStoredVoice();
        if (TarvexPrefs *store = settings.store())
            PrefKeys::setFirstRunDefaults(*store, speechDefaults());
        done("first-run-defaults");
    } else {
        done("restored-state");
        speechChanged();
    }

    // The book popup, once the start-up has returned.
    MainWindow *shown = &window;
    QTimer::singleShot(0, shown, [shown] { shown->updateChooseDictFilePOP(); });
    done("start-up-task");
}

void MainWindowStart::speechChanged() const
{
    window.useStoredVoice();
    const TarvexPrefs *store = settings.store();
    if (!store || store->getVariantValue(QString::fromLatin1(PrefKeys::kVOICEindex)))
        return;
    if (const std::optional<PrefKeys::SpeechDefaults> d = speechDefaults()) {
        settings.setVoiceIndex(d->voiceIndex);
        settings.setVoiceRate(d->rate);
    }
}

std::optional<PrefKeys::SpeechDefaults> MainWindowStart::speechDefaults() const
{
    if (!speech || !speech->available())
        return std::nullopt;
    // The window's channel, of the default voice while none is stored, has
    // the default rate; without it a channel is made for it.
    const platform::SpeechChannel *channel = window.voice();
    std::unique_ptr<platform::SpeechChannel> own;
    if (!channel) {
        own = speech->newChannel(speech->defaultVoice());
        channel = own.get();
    }
    const int voice = channel ? channel->voice() : speech->defaultVoice();
    PrefKeys::SpeechDefaults d;
    d.voiceIndex = Globals::getVoiceIndex(speech, speech->voiceName(voice));
    d.rate = channel ? channel->rate() : 0.0;
    return d;
}
