#pragma once

#include "prefs/PrefDate.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

class Settings;

// What the preferences window works out without widgets: which page it
// opens on, the rows and selections of the General page, the Speech page's
// slider, sentence and tick marks, what OK stores, and the Update page's
// status line. The window only shows what these give.
namespace preferences {

enum Page { General = 0, Speech = 1, Update = 2 };

// The page for the stored LastPanel: that page when it is one of the three,
// else General.
int openingPage(int lastPanel);

// The width of the Restore Initial Settings button: wider for the German
// caption.
int restoreButtonWidth(const QString &interfaceLanguage);

// --- General page -------------------------------------------------------------

// The installed font families as the font popup lists them: by their own
// names (Qt lists a family that several foundries make once for each, as
// "Family [Foundry]"), byte-wise sorted (capital letters first), each name
// once.
QStringList fontRows(const QStringList &families);
// The row to select for the stored font: the stored font's row, else the
// row of "Baskerville", else -1 (none).
int fontRow(const QStringList &rows, const QString &storedFont);
// The size popup's rows, in the popup's order (not a text sort).
const QStringList &sizeRows();
// The row of a size, found with a linear search; -1 for a size that has no
// row.
int sizeRow(int size);

// --- Speech page --------------------------------------------------------------

inline constexpr int kSlowestRate = 1;
inline constexpr int kFastestRate = 350;
inline constexpr int kInitialRate = 175;
inline constexpr int kRatePageStep = 20;

// The slider's value for a channel's rate: rounded, held to 1..350.
int sliderValue(double channelRate);
// What Try speaks with a voice.
QString trySentence(const QString &voiceName);
// The x positions of the tick marks under the slider on a canvas that wide:
// from 7 to width - 7, twelve equal steps of at least one pixel.
QList<int> tickPositions(int width);

// --- OK -----------------------------------------------------------------------

// The state of the pages when OK is pressed. A value left empty keeps what
// is stored: the voice when no voice is chosen (or there is no speech), the
// rate without speech, the font and the size when none is chosen (or the
// General page was never shown).
struct Choices {
    bool autoCheck = false;
    std::optional<int> voice;   // numbered from 1
    std::optional<int> rate;    // the slider's value
    std::optional<QString> font;
    std::optional<int> size;
    int page = General;
};

// Stores the choices in this order: AutoCheckForUpdates, VOICEindex,
// VOICErate (an Integer), MainWDTextFont, MainWDTextSize, LastPanel.
void store(Settings &settings, const Choices &choices);

// --- Update page --------------------------------------------------------------

// "Status: never run." when no check has run, else the time and date of the
// last check in the locale's short formats.
QString statusLine(const PrefDate &lastCheck, const QLocale &locale);
// The status line for a check that ended with an outcome code.
QString outcomeLine(int code);

} // namespace preferences
