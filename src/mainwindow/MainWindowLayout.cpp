#include "mainwindow/MainWindowLayout.h"

#include "prefs/Settings.h"

#include <algorithm>
#include <optional>

namespace MainWindowLayout {

namespace {
// The link rows stand this far apart, the first this far above the bottom.
constexpr int kLinkRowStep = 20;
constexpr int kLinksAboveBottom = 60;
constexpr int kLinkColumnStep = 166;
constexpr int kLinksLeft = 11;
// What the results leave above the first link row, or above the bottom
// when the panel is closed.
constexpr int kResultsAboveLinks = 20;
constexpr int kResultsAboveBottom = 32;
// The status label's gap below the results.
constexpr int kStatusGap = 2;
} // namespace

Placement place(QSize content, bool linksOpen)
{
    const int height = content.height();
    // What the window is wider than the design.
    const int extra = std::max(0, content.width() - kDesignWidth);
    Placement p;
    p.group = QRect(0, -1, kDesignWidth + extra, height + 1);
    p.searchField = QRect(kSearchField.topLeft(), QSize(kSearchField.width() + extra, kSearchField.height()));
    p.findButton = kFindButton.translated(extra, 0);
    for (int column = 0; column < kLinkColumns; ++column)
        for (int row = 0; row < kLinkRows; ++row)
            p.links[std::size_t(kLinkRows * column + row)] =
                QRect(QPoint(kLinksLeft + kLinkColumnStep * column, height - kLinksAboveBottom + kLinkRowStep * row),
                      kLinkSize);
    const int resultsBottom = linksOpen ? p.links[0].y() - kResultsAboveLinks : height - kResultsAboveBottom;
    p.results = QRect(kResults.topLeft(), QSize(kResults.width() + extra, std::max(0, resultsBottom - kResults.y())));
    const int below = p.results.y() + p.results.height() + kStatusGap;
    p.status = QPoint(kStatus.x(), below);
    p.triangle = QPoint(kTriangle.x(), below);
    return p;
}

QRect placeOnScreen(const QRect &frame, const QList<QRect> &available)
{
    if (available.isEmpty())
        return frame;
    QRect r = frame;
    const QRect main = available.first();
    // A frame that shows less than a grip of itself on every screen is put
    // back onto the main screen.
    std::optional<QRect> home = Settings::areaShowingMost(r, available);
    if (!home) {
        r.setWidth(std::min(r.width(), main.width()));
        r.setHeight(std::min(r.height(), main.height()));
        r.moveLeft(std::clamp(r.left(), main.left(), main.right() + 1 - r.width()));
        r.moveTop(std::clamp(r.top(), main.top(), main.bottom() + 1 - r.height()));
        home = main;
    }
    // The top rule: a top above the available area goes to 100, and the
    // window reaches down to the bottom of the available area. With several
    // screens a top that lies on any of them is kept, and the rule moves the
    // frame within the screen that shows most of it.
    if (!topOnScreen(r, available)) {
        const int top = *home == main ? kTopAfterRule : home->top() + kTopAfterRule;
        r.moveTop(top);
        r.setHeight(home->bottom() + 1 - top);
    }
    return r;
}

bool topOnScreen(const QRect &frame, const QList<QRect> &available)
{
    return std::any_of(available.begin(), available.end(), [&frame](const QRect &area) {
        return area.left() <= frame.right() && frame.left() <= area.right() && area.top() <= frame.top()
            && frame.top() <= area.bottom();
    });
}

} // namespace MainWindowLayout
