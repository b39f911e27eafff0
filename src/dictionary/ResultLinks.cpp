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

RunLinks linksOf(const StyleTableRecord &record)
{
    const QColor written(record.red >> 8, record.green >> 8, record.blue >> 8);
    if (written == searchGrey())
        return RunLinks::Search;
    if (written == correctionGrey())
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
        while (i + 1 < runs.size() && runs.at(i + 1).links == first.links && runs.at(i + 1).from == to)
            to = runs.at(++i).to;
        if (first.links == RunLinks::Correction) {
            links.append({first.from, to, {LinkKind::Correction, ++correctionLinks}});
            continue;
        }
        const int entry = ++searchLinks;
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
