#include "platform/core/ToolTipText.h"

namespace platform {

QString toolTipMarkup(const QString &text)
{
    if (text.isEmpty())
        return {};
    QString breakable;
    breakable.reserve(text.size() + text.size() / kLongestUnbrokenRun);
    qsizetype run = 0;   // characters since the last place to break
    for (const QChar c : text) {
        if (c.isSpace()) {
            run = 0;
        } else if (!c.isLowSurrogate()) {   // a pair stays whole
            if (run == kLongestUnbrokenRun) {
                breakable += QChar(0x200B);   // zero-width space
                run = 0;
            }
            ++run;
        }
        breakable += c;
    }
    return QStringLiteral("<p style='white-space:pre-wrap'>") + breakable.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace platform
