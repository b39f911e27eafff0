/*
 * Turns the key names declared alongside into QStrings and uses them to drive the store at three
 * moments: the first run's defaults, the start-up read of the speech values and lists, and the
 * quit-time save. The keys are plain Latin-1 names, so fromLatin1 converts them exactly.
 * restoreState hands back the list objects the store holds, and saveAtQuit stores lists again just
 * before writing, so whatever a caller changed in those objects between the two calls is what
 * reaches the file.
 */
#include "prefs/PrefKeys.h"

namespace PrefKeys {

QStringList allKeys()
{
    return {
        QString::fromLatin1(kMainWDTextFont), QString::fromLatin1(kMainWDTextSize),
        QString::fromLatin1(kVOICEindex), QString::fromLatin1(kVOICErate),
        QString::fromLatin1(kAutoCheckForUpdates), QString::fromLatin1(kLastUpdateCheck),
        QString::fromLatin1(kLastPanel), QString::fromLatin1(kSelectedDictionaries),
        QString::fromLatin1(kUnfoundedWords), QString::fromLatin1(kWINleft),
        QString::fromLatin1(kWINtop), QString::fromLatin1(kWINwidth),
        QString::fromLatin1(kWINheight), QString::fromLatin1(kWINkindOfSearch),
        QString::fromLatin1(kWINshowAbbr), QString::fromLatin1(kICONleft),
        QString::fromLatin1(kICONtop), QString::fromLatin1(kNewEntryLEFT),
        QString::fromLatin1(kNewEntryTOP), QString::fromLatin1(kNewEntryExampleLEFT),
        QString::fromLatin1(kNewEntryExampleTOP), QString::fromLatin1(kUnfoundedWordsLEFT),
        QString::fromLatin1(kUnfoundedWordsTOP), QString::fromLatin1(kUnfoundedWordsWIDTH),
        QString::fromLatin1(kUnfoundedWordsHEIGHT),
    };
}

void setFirstRunDefaults(TarvexPrefs &prefs, const std::optional<SpeechDefaults> &speech)
{
    prefs.setValue(QString::fromLatin1(kMainWDTextFont), QString::fromLatin1(kDefaultFont));
    prefs.setValue(QString::fromLatin1(kMainWDTextSize), PrefValue(kDefaultTextSize));
    // A Date of 0 seconds is the count PrefDate::isNever() reports as never, marking that no
    // update check has been made yet.
    prefs.setValue(QString::fromLatin1(kLastUpdateCheck), PrefDate(0.0));
    // Without speech both voice keys are left unset rather than given a placeholder value.
    if (speech) {
        prefs.setValue(QString::fromLatin1(kVOICEindex), PrefValue(speech->voiceIndex));
        prefs.setValue(QString::fromLatin1(kVOICErate), PrefValue(speech->rate));
    }
    prefs.setValue(QString::fromLatin1(kAutoCheckForUpdates), true);
}

RestoredState restoreState(const TarvexPrefs &prefs)
{
    RestoredState state;
    state.voiceIndex = prefs.getIntValue(QString::fromLatin1(kVOICEindex));
    state.voiceRate = prefs.getDblValue(QString::fromLatin1(kVOICErate));
    state.selectedDictionaries = prefs.getIntArrValue(QString::fromLatin1(kSelectedDictionaries));
    state.unfoundWords = prefs.getStringArrValue(QString::fromLatin1(kUnfoundedWords));
    return state;
}

PrefsWriteResult saveAtQuit(TarvexPrefs &prefs,
                            const std::shared_ptr<PrefsIntArray> &selectedDictionaries,
                            const std::shared_ptr<PrefStringArray> &unfoundWords)
{
    // A null list is replaced by a new empty one, so the file always gets both entries; the file
    // format's checkLimits refuses a null list.
    prefs.setValue(QString::fromLatin1(kSelectedDictionaries),
                   selectedDictionaries ? selectedDictionaries : std::make_shared<PrefsIntArray>());
    prefs.setValue(QString::fromLatin1(kUnfoundedWords),
                   unfoundWords ? unfoundWords : std::make_shared<PrefStringArray>());
    return prefs.writeToFile();
}

} // namespace PrefKeys
