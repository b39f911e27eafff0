#include "platform/core/ToolTipText.h"

#include <QList>
#include <QStringView>

namespace platform {

QString toolTipMarkup(const QString &text)
{
    if (text.isEmpty())
        return {};
    // A short text is not wrapped: the tooltip would break it into a box
    // of a few words a line.
    bool shortLines = true;
    for (const QStringView line : QStringView(text).split(u'\n'))
        shortLines = shortLines && line.size() <= kLongestUnbrokenRun;
    if (shortLines)
        return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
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
