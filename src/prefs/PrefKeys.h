#pragma once

#include "prefs/PrefStringArray.h"
#include "prefs/PrefsIntArray.h"
#include "prefs/TarvexPrefs.h"

#include <memory>
#include <optional>

// Every key the program stores in the preferences file, the first-run
// values and the start-up restore and quit-time save of the lists.
namespace PrefKeys {

inline constexpr char kVersionName[] = "685";          // this program's block
inline constexpr char kFileName[] = "Preferences_02";  // backup: "Preferences_02 2"

// Application, results text, speech, update checking.
inline constexpr char kMainWDTextFont[] = "MainWDTextFont";           // String
inline constexpr char kMainWDTextSize[] = "MainWDTextSize";           // Integer
inline constexpr char kVOICEindex[] = "VOICEindex";                   // Integer, voices counted from 1
inline constexpr char kVOICErate[] = "VOICErate";                     // Double (Integer once saved by the preferences window)
inline constexpr char kAutoCheckForUpdates[] = "AutoCheckForUpdates"; // Boolean
inline constexpr char kLastUpdateCheck[] = "LastUpdateCheck";         // Date, total seconds 0 = never
inline constexpr char kLastPanel[] = "LastPanel";                     // Integer: 0 General, 1 Speech, 2 Updates
inline constexpr char kSelectedDictionaries[] = "selectedDictionaries"; // PrefsIntArray, empty = all books
inline constexpr char kUnfoundedWords[] = "UnfoundedWords";             // PrefStringArray

// Window frames and states (Integer unless noted).
inline constexpr char kWINleft[] = "WINleft";
inline constexpr char kWINtop[] = "WINtop";
inline constexpr char kWINwidth[] = "WINwidth";
inline constexpr char kWINheight[] = "WINheight";
inline constexpr char kWINkindOfSearch[] = "WINkindOfSearch"; // 0 to 3
inline constexpr char kWINshowAbbr[] = "WINshowAbbr";         // Boolean
inline constexpr char kICONleft[] = "ICONleft";
inline constexpr char kICONtop[] = "ICONtop";
inline constexpr char kNewEntryLEFT[] = "NewEntryLEFT";
inline constexpr char kNewEntryTOP[] = "NewEntryTOP";
inline constexpr char kNewEntryExampleLEFT[] = "NewEntryExampleLEFT";
inline constexpr char kNewEntryExampleTOP[] = "NewEntryExampleTOP";
inline constexpr char kUnfoundedWordsLEFT[] = "UnfoundedWordsLEFT";
inline constexpr char kUnfoundedWordsTOP[] = "UnfoundedWordsTOP";
inline constexpr char kUnfoundedWordsWIDTH[] = "UnfoundedWordsWIDTH";
inline constexpr char kUnfoundedWordsHEIGHT[] = "UnfoundedWordsHEIGHT";

inline constexpr char kDefaultFont[] = "Baskerville";
inline constexpr qint32 kDefaultTextSize = 16;

// All 25 keys.
QStringList allKeys();

// The speech values of the first run, present only when speech is
// available: the default voice's number among the voices (from 1, 0 when it
// is not among them) and the rate of its new speech channel.
struct SpeechDefaults {
    qint32 voiceIndex = 0;
    double rate = 0.0;
};

// Stores the first-run values in memory, in this order: MainWDTextFont
// "Baskerville", MainWDTextSize 16, LastUpdateCheck never, then with speech
// VOICEindex and VOICErate (a Double), last AutoCheckForUpdates true. They
// reach the file with the store's next write.
void setFirstRunDefaults(TarvexPrefs &prefs, const std::optional<SpeechDefaults> &speech);

// What a later start takes from the store. The lists are the objects the
// store holds, so later changes to them are what the quit writes.
struct RestoredState {
    qint32 voiceIndex = 0; // VOICEindex
    double voiceRate = 0.0; // VOICErate, an Integer read as a Double
    std::shared_ptr<PrefsIntArray> selectedDictionaries;
    std::shared_ptr<PrefStringArray> unfoundWords;
};
RestoredState restoreState(const TarvexPrefs &prefs);

// The quit-time save: stores both lists (even when empty) and writes the
// store.
PrefsWriteResult saveAtQuit(TarvexPrefs &prefs,
                            const std::shared_ptr<PrefsIntArray> &selectedDictionaries,
                            const std::shared_ptr<PrefStringArray> &unfoundWords);

} // namespace PrefKeys
