#include "app/Globals.h"

#include "platform/gui/SpeechSynthesizer.h"

namespace Globals {

QColor colBlue;
QColor colGreen;

void setBaseColors()
{
    colBlue = QColor(0, 0, 255);
    colGreen = QColor(0, 180, 0);
}

void FindAllMatches(const platform::RegEx &expression, const QString &text, int startOffset,
                    QList<platform::RegExMatch> &matches)
{
    platform::findAllMatches(expression, text.toUtf8(), startOffset, matches);
}

int getVoiceIndex(const platform::SpeechSynthesizer *speech, const QString &voiceName)
{
    if (!speech)
        return 0;
    for (int i = 1; i <= speech->voiceCount(); ++i)
        if (speech->voiceName(i) == voiceName)
            return i;
    return 0;
}

} // namespace Globals
