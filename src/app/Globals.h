#pragma once

#include "platform/core/RegEx.h"
#include "resources/GlobalTexts.h"

#include <QColor>
#include <QList>
#include <QString>

#include <memory>

class QComboBox;

namespace platform {
class SpeechSynthesizer;
}

// What the program shares outside the application object: two colours of
// the results text and small helpers (the helpers for texts are in
// resources/GlobalTexts.h).
namespace Globals {

extern QColor colBlue;
extern QColor colGreen;

void setBaseColors();

// Every match of the expression in the text from the byte offset on, left
// to right, into the caller's list (emptied first). Offsets are bytes of
// the UTF-8 text.
void FindAllMatches(const platform::RegEx &expression, const QString &text, int startOffset,
                    QList<platform::RegExMatch> &matches);

// The number, from 1, of the synthesizer's voice of that name; 0 when none
// has it or there is no synthesizer.
int getVoiceIndex(const platform::SpeechSynthesizer *speech, const QString &voiceName);

// Popup helpers. The sorted ones compare byte by byte, case-sensitively.
void SortedInsert(QComboBox *popup, const QString &s);
int SearchWithListSorted(const QComboBox *popup, const QString &s);
int Search(const QComboBox *popup, const QString &s);

// The text's number (as a double, like the text-to-number conversion)
// rounded to the nearest 32-bit integer; 0 for a text without a number.
int CInt(const QString &text);

} // namespace Globals
