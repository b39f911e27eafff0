#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// What the Window menu and the mini window compute before a window applies
// it: where a zoomed window goes, where the mini window opens by default,
// and how a window is named in the menu.
namespace WindowMenuRules {

// A zoomed window's top, whatever the available area's top.
inline constexpr int kZoomedTop = 100;
// The mini window's default distance from the bottom and the right edge
// of the available area.
inline constexpr int kMiniWindowBottomGap = 150;
inline constexpr int kMiniWindowRightGap = 5;
// How many characters of a window's title its menu entry shows.
inline constexpr int kEntryTitleLength = 31;

// The zoomed frame on a screen's available area: its full width, from top
// 100 down to the area's bottom.
QRect zoomedFrame(const QRect &available);

// The mini window's default place: its bottom 150 above the available
// area's bottom, its right edge 5 from the area's right edge.
QPoint miniWindowPlace(const QSize &window, const QRect &available);

// A window's entry in the Window menu: its name ("Window" and the
// window's number) and its text (the first 31 characters of the title;
// a character outside the Basic Multilingual Plane counts as one).
QString entryName(int windowNumber);
QString entryTitle(const QString &title);

} // namespace WindowMenuRules
