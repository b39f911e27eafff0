/*
 * Tags each style-table run as search links, a correction link or neither by the colour the
 * results view reports for it. linkTexts then joins touching runs of the same tag into link texts,
 * numbering each tag's texts by entry in order.
 */
#include "dictionary/ResultLinks.h"

#include <QStringView>

namespace ResultLinks {

QColor searchGrey()
{
    return QColor(146, 146, 147);
}

QColor correctionGrey()
{
    return QColor(147, 147, 147);
}

QColor reportedColour(const StyleTableRecord &record)
{
    // The remainder of the division by 257 is dropped: a grey channel of 147, stored as 147 * 256
    // = 37632, reports 146.
    return QColor(record.red / 257, record.green / 257, record.blue / 257);
}

RunLinks linksOf(const StyleTableRecord &record)
{
    const QColor reported = reportedColour(record);
    if (reported == QColor(145, 145, 146))
        return RunLinks::Search;
    if (reported == QColor(146, 146, 146))
        return RunLinks::Correction;
    return RunLinks::None;
}

QList<LinkText> linkTexts(const QString &text, const QList<Run> &runs)
{
    QList<LinkText> links;
    int searchLinks = 0;
    int correctionLinks = 0;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const Run &first = runs.at(i);
        if (first.links == RunLinks::None)
            continue;
        int to = first.to;
        // Takes in each following run with the same links that starts exactly where the last one
        // ended; advancing i keeps those runs from being visited again.
        while (i + 1 < runs.size() && runs.at(i + 1).links == first.links && runs.at(i + 1).from == to)
            to = runs.at(++i).to;
        if (first.links == RunLinks::Correction) {
            links.append({first.from, to, {LinkKind::Correction, ++correctionLinks}});
            continue;
        }
        const int entry = ++searchLinks;
        // For a search run from 10 to 22 with " | " at offset 3, images is 13: web search is [10,
        // 13) and image search is [13, 22), both for the same entry.
        const qsizetype bar = QStringView(text).mid(first.from, to - first.from).indexOf(u" | ");
        const int images = bar < 0 ? to : first.from + int(bar);
        if (images > first.from)
            links.append({first.from, images, {LinkKind::WebSearch, entry}});
        if (images < to)
            links.append({images, to, {LinkKind::ImageSearch, entry}});
    }
    return links;
}

} // namespace ResultLinks
