/*
 * Geometry and naming helpers for the Window menu and the mini window, computed from a screen's
 * available area and a window's size or title; none of them touches a widget.
 */
#include "windowmenu/WindowMenuRules.h"

namespace WindowMenuRules {

QRect zoomedFrame(const QRect &available)
{
    // The bottom stays the area's bottom: for an area with top 25 and height 775 (rows 25..799),
    // the height is 775 - 100 + 25 = 700, so rows 100..799.
    const int height = available.height() - kZoomedTop + available.top();
    return QRect(available.left(), kZoomedTop, available.width(), height);
}

QPoint miniWindowPlace(const QSize &window, const QRect &available)
{
    const int top = available.top() + available.height() - window.height() - kMiniWindowBottomGap;
    const int left = available.left() + available.width() - window.width() - kMiniWindowRightGap;
    return QPoint(left, top);
}

QString entryName(int windowNumber)
{
    return QStringLiteral("Window") + QString::number(windowNumber);
}

QString entryTitle(const QString &title)
{
    qsizetype end = 0;
    // Each loop step takes one character, either a surrogate pair or a single unit, so the cut
    // never splits a pair.
    for (int n = 0; n < kEntryTitleLength && end < title.size(); ++n) {
        const bool pair = title.at(end).isHighSurrogate() && end + 1 < title.size()
            && title.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return title.left(end);
}

} // namespace WindowMenuRules
