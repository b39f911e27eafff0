#pragma once

#include "platform/core/RegEx.h"
#include "resources/GlobalTexts.h"

#include <QList>
#include <QString>

namespace platform {
class SpeechSynthesizer;
}

// What the program shares outside the application object: small helpers (the helpers for texts are in
// resources/GlobalTexts.h, those for the rows of a popup in
// prefswindow/PopupRows.h).
namespace Globals {

// Every match of the expression in the text from the byte offset on, left
// to right, into the caller's list (emptied first). Offsets are bytes of
// the UTF-8 text.
void FindAllMatches(const platform::RegEx &expression, const QString &text, int startOffset,
                    QList<platform::RegExMatch> &matches);

// The number, from 1, of the synthesizer's voice of that name; 0 when none
// has it or there is no synthesizer.
int getVoiceIndex(const platform::SpeechSynthesizer *speech, const QString &voiceName);

} // namespace Globals
