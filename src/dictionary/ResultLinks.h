#pragma once

#include "dictionary/CStyleData.h"

#include <QColor>
#include <QList>
#include <QString>

// The link texts of a result. Each entry ends with its search links, the
// web-search and image-search captions written as one run with the
// separator " | " between them; a view made for the correction window also
// gives each entry a correction link. The lookup writes them in their own
// greys; the results view, taking the style table, knows a link run by the
// colour it reports for the run and tells each link's kind and entry from
// where it stands.
namespace ResultLinks {

// What a click on a link asks of the window.
enum class LinkKind { Correction = 1, WebSearch = 2, ImageSearch = 3 };

// The greys the lookup writes the links in.
QColor searchGrey();
QColor correctionGrey();

// The colour the results view reports for a run of the style table, and
// draws it in: each stored 16-bit channel divided by 257, the remainder
// dropped. (The table keeps each component times 256, so the lookup's
// greys report one lower in some channels.)
QColor reportedColour(const StyleTableRecord &record);

// The links a run of the style table holds, by the colour reported for it:
// search links report as 145,145,146, a correction link as 146,146,146.
// So do the lookup's greys, and so does a stored view's run whatever its
// channels hold in the remainder.
enum class RunLinks { None, Search, Correction };
RunLinks linksOf(const StyleTableRecord &record);

// A link and the entry it belongs to, from 1.
struct Link {
    LinkKind kind;
    int entry;
    bool operator==(const Link &) const = default;
};

// A stretch [from, to) of the result text: a run of the style table, or a
// link text.
struct Run {
    int from;
    int to;
    RunLinks links;
};
struct LinkText {
    int from;
    int to;
    Link link;
    bool operator==(const LinkText &) const = default;
};

// The link texts of text drawn with runs, given in ascending order without
// overlaps. Neighbouring runs of the same links with nothing between them
// make one link text. The n-th search-link text belongs to the n-th entry,
// and so does the n-th correction link. Of a search-link text, what comes
// before the first " | " is the web search, the separator and what follows
// it the image search.
QList<LinkText> linkTexts(const QString &text, const QList<Run> &runs);

} // namespace ResultLinks
