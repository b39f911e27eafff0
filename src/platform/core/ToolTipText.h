#pragma once

#include <QString>

namespace platform {

// How many characters without a space a tooltip line may hold before it
// gets an invisible place to break.
inline constexpr qsizetype kLongestUnbrokenRun = 60;

// A text that comes from a file or the dictionary (a link's tooltip, a
// book's name) as a tooltip shows it: rich text that shows the text as it
// stands, never read as markup, its spaces kept. A text whose lines hold at
// most kLongestUnbrokenRun characters stays on its lines; a longer one is
// wrapped to the tooltip's width instead of running past its border on one
// line, and a run of more than kLongestUnbrokenRun characters without a
// space gets zero-width places to break. Empty for an empty text.
QString toolTipMarkup(const QString &text);

} // namespace platform
