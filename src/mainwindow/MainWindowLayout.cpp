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
// The room a widened caption leaves after the control on its left, and
// the least width of the search field.
constexpr int kCaptionGap = 6;
constexpr int kLeastFieldWidth = 60;
// The room between the search field and the Find button.
constexpr int kFieldGap = kFindButton.x() - (kSearchField.x() + kSearchField.width());

bool isCaption(int control)
{
    return control == BooksCaption || control == KindCaption;
}
} // namespace

SearchBar searchBar(const std::array<QSize, kSearchBarControls> &needs)
{
    SearchBar bar;
    std::array<QSize, kSearchBarControls> sizes;
    for (int c = 0; c < kSearchBarControls; ++c) {
        sizes[std::size_t(c)] = kSearchBarDesign[std::size_t(c)].size().expandedTo(needs[std::size_t(c)]);
        bar.grown = std::max(bar.grown, sizes[std::size_t(c)].height() - kSearchBarDesign[std::size_t(c)].height());
    }
    // From the left to the busy indicator: how far right of its design
    // place a control's right edge has come.
    int shift = 0;
    int floor = kBooksCaption.x();
    for (int c = BooksCaption; c <= BusyIndicator; ++c) {
        const QRect design = kSearchBarDesign[std::size_t(c)];
        const int width = sizes[std::size_t(c)].width();
        int left = design.x() + shift;
        if (isCaption(c) && width > design.width())
            left = std::max(floor, left + design.width() - width);
        bar.at[std::size_t(c)] = QRect(left, design.y(), width, design.height());
        shift = left + width - (design.x() + design.width());
        floor = left + width + kCaptionGap;
    }
    // The Find button keeps its right edge; the field fills the room
    // between.
    const int findWidth = sizes[FindButton].width();
    bar.at[FindButton] = QRect(kFindButton.x() + kFindButton.width() - findWidth, kFindButton.y(), findWidth,
                               kFindButton.height());
    const int fieldLeft = kSearchField.x() + shift;
    const int fieldRight = bar.at[FindButton].x() - kFieldGap;
    bar.at[SearchField] = QRect(fieldLeft, kSearchField.y(), std::max(0, fieldRight - fieldLeft), kSearchField.height());
    bar.minimumWidth = kDesignWidth + std::max(0, kLeastFieldWidth - (fieldRight - fieldLeft));
    // Heights: each control its own, centred on the highest's growth.
    for (int c = 0; c < kSearchBarControls; ++c) {
        QRect &r = bar.at[std::size_t(c)];
        const int growth = sizes[std::size_t(c)].height() - r.height();
        r.moveTop(r.y() + (bar.grown - growth) / 2);
        r.setHeight(sizes[std::size_t(c)].height());
    }
    return bar;
}

Placement place(QSize content, bool linksOpen, const SearchBar &bar)
{
    const int height = content.height();
    // What the window is wider than the design.
    const int extra = std::max(0, content.width() - kDesignWidth);
    Placement p;
    p.group = QRect(0, -1, kDesignWidth + extra, height + 1);
    p.searchBar = bar.at;
    p.searchBar[FindButton].translate(extra, 0);
    QRect &field = p.searchBar[SearchField];
    field.setWidth(std::max(0, p.searchBar[FindButton].x() - kFieldGap - field.x()));
    for (int column = 0; column < kLinkColumns; ++column)
        for (int row = 0; row < kLinkRows; ++row)
            p.links[std::size_t(kLinkRows * column + row)] =
                QRect(QPoint(kLinksLeft + kLinkColumnStep * column, height - kLinksAboveBottom + kLinkRowStep * row),
                      kLinkSize);
    const int resultsBottom = linksOpen ? p.links[0].y() - kResultsAboveLinks : height - kResultsAboveBottom;
    const int resultsTop = kResults.y() + bar.grown;
    p.results = QRect(kResults.x(), resultsTop, kResults.width() + extra, std::max(0, resultsBottom - resultsTop));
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
