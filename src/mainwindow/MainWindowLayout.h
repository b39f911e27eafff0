#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>

// Where the main window's controls stand, worked out without widgets: the
// window applies what these compute. Coordinates are those of the content
// area below the toolbar; the link labels' are those of the control group,
// which stands one pixel above the content's top.
namespace MainWindowLayout {

// The design size of the content area below the toolbar.
inline constexpr int kDesignWidth = 680;
inline constexpr int kDesignHeight = 520;

// The search bar, at the design width.
inline constexpr QRect kBooksCaption{5, 13, 25, 21};
inline constexpr QRect kBooksPopup{37, 13, 172, 20};
inline constexpr QRect kKindCaption{205, 12, 116, 23};
inline constexpr QRect kKindPopup{327, 13, 121, 20};
inline constexpr QRect kBusyIndicator{453, 14, 16, 16};
inline constexpr QRect kSearchField{475, 12, 117, 22};
inline constexpr QRect kFindButton{605, 12, 67, 20};

// The search bar's controls, from the left, and their places at the design
// width.
enum SearchBarControl { BooksCaption, BooksPopup, KindCaption, KindPopup, BusyIndicator, SearchField, FindButton };
inline constexpr int kSearchBarControls = FindButton + 1;
using SearchBarRects = std::array<QRect, kSearchBarControls>;
inline constexpr SearchBarRects kSearchBarDesign{kBooksCaption, kBooksPopup,    kKindCaption, kKindPopup,
                                                 kBusyIndicator, kSearchField, kFindButton};

// The search bar at the design width, for the sizes its controls need to
// show their texts whole (control c's at c; a need no larger than the
// design's, an empty one included, keeps the design's size). Every control
// at its design size, every control stands at its design place. A control
// that needs more grows: a caption (right-aligned) to the left as far as
// the control before it allows, the Find button to the left, any other to
// the right, moving what stands on its right; the search field takes what
// is left before the Find button. A control that needs more height grows
// down and the others stand centred beside it; the results move down by as
// much.
struct SearchBar {
    SearchBarRects at = kSearchBarDesign;
    int grown = 0;                    // how much higher the bar is than the design's
    int minimumWidth = kDesignWidth;  // the content's width that leaves the field its least width
};
SearchBar searchBar(const std::array<QSize, kSearchBarControls> &needs);
// The results view, the status label below it and the triangle on the
// label's left, at the design size.
inline constexpr QRect kResults{-1, 47, 681, 265};
inline constexpr QRect kStatus{-1, 312, 681, 18};
inline constexpr QRect kTriangle{13, 314, 12, 12};
// The link labels: four columns of three rows.
inline constexpr int kLinkColumns = 4;
inline constexpr int kLinkRows = 3;
inline constexpr QSize kLinkSize{156, 16};

// Where the top rule puts a window's top: at this y on the main screen,
// this far below the top of any other screen's available area.
inline constexpr int kTopAfterRule = 100;

// The controls that follow the window's size.
struct Placement {
    QRect group;        // the control group holding the link labels
    // The search bar: the field grows with the width, the Find button
    // keeps to the right edge.
    SearchBarRects searchBar;
    QRect results;      // fills what the search bar and the panel leave
    QPoint status;      // below the results, the design's width
    QPoint triangle;
    // Link label n (1 to 12) at n - 1, as they stand while the panel is
    // open (a closed panel hides them).
    std::array<QRect, kLinkColumns * kLinkRows> links;
};

// The controls for a content area of this size, the panel open or closed,
// with the search bar for its controls' texts.
Placement place(QSize content, bool linksOpen, const SearchBar &bar = SearchBar{});

// The frame moved onto the screens' available areas (the first is the main
// screen's). A frame that shows less than a grip of itself on every screen
// goes onto the main one. Then the top rule: a top that lies on no screen's
// area moves to kTopAfterRule on the screen that shows most of the frame,
// and the frame reaches down to the bottom of that screen's area.
QRect placeOnScreen(const QRect &frame, const QList<QRect> &available);

// Whether the frame's top lies on one of the screens' available areas.
bool topOnScreen(const QRect &frame, const QList<QRect> &available);

} // namespace MainWindowLayout
