/*
 * Thin helpers: the match search hands the platform search the text converted to UTF-8, and the
 * voice lookup scans the synthesizer's voices by name.
 */
#include "app/Globals.h"

#include "platform/gui/SpeechSynthesizer.h"

namespace Globals {

void FindAllMatches(const platform::RegEx &expression, const QString &text, int startOffset,
                    QList<platform::RegExMatch> &matches)
{
    platform::findAllMatches(expression, text.toUtf8(), startOffset, matches);
}

int getVoiceIndex(const platform::SpeechSynthesizer *speech, const QString &voiceName)
{
    if (!speech)
        return 0;
    // Voices are numbered 1 to voiceCount inclusive; the first with an equal name wins, so a
    // duplicated name gives its lowest number.
    for (int i = 1; i <= speech->voiceCount(); ++i)
        if (speech->voiceName(i) == voiceName)
            return i;
    return 0;
}

} // namespace Globals
