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
// grey it was written in and tells each link's kind and entry from where it
// stands, so that the drawn colour carries no meaning of its own.
namespace ResultLinks {

// What a click on a link asks of the window.
enum class LinkKind { Correction = 1, WebSearch = 2, ImageSearch = 3 };

// The greys the lookup writes the links in.
QColor searchGrey();
QColor correctionGrey();

// The links a run of the style table holds, by the colour it was written
// in (the table keeps each component times 256).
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
