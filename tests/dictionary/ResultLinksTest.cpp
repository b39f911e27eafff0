#include "dictionary/ResultLinks.h"

#include <gtest/gtest.h>

using namespace ResultLinks;

namespace {

StyleTableRecord stored(int red, int green, int blue)
{
    StyleTableRecord r;
    r.red = quint16(red);
    r.green = quint16(green);
    r.blue = quint16(blue);
    return r;
}

} // namespace

// A run holds links by the colour the results view reports for it: each
// stored 16-bit channel divided by 257, the remainder dropped. Search links
// report as 145,145,146 and a correction link as 146,146,146, however the
// stored channels were written (the lookup's greys times 256, or a stored
// view's channels anywhere in their 257 values).
TEST(ResultLinks, RunsAreLinksByTheColourTheViewReports)
{
    const int c146 = 146 * 257;   // the first value that reports 146
    const int c145 = 145 * 257;
    const struct {
        StyleTableRecord record;
        RunLinks links;
    } cases[] = {
        // The greys the lookup writes, times 256.
        {stored(146 * 256, 146 * 256, 147 * 256), RunLinks::Search},
        {stored(147 * 256, 147 * 256, 147 * 256), RunLinks::Correction},
        // Search links: 145,145,146 from either end of each channel's range.
        {stored(c145, c145, c146), RunLinks::Search},
        {stored(c145 + 256, c145 + 256, c146 + 256), RunLinks::Search},
        {stored(c145 - 1, c145, c146), RunLinks::None},
        {stored(c145, c145, c146 + 257), RunLinks::None},
        // Correction links: 146,146,146 from 146 x 257 to 146 x 257 + 256.
        {stored(c146, c146, c146), RunLinks::Correction},
        {stored(c146 + 256, c146 + 256, c146 + 256), RunLinks::Correction},
        {stored(c146, c146 + 256, c146 + 128), RunLinks::Correction},
        {stored(c146 - 1, c146 - 1, c146 - 1), RunLinks::None},
        {stored(c146 + 257, c146 + 257, c146 + 257), RunLinks::None},
        {stored(146 * 256, 146 * 256, 146 * 256), RunLinks::None},
        // Mixes of 145 and 146 that are neither.
        {stored(c145, c145, c145), RunLinks::None},
        {stored(c146, c146, c145), RunLinks::None},
        {stored(c145, c146, c146), RunLinks::None},
        {stored(c146, c145, c146), RunLinks::None},
        {stored(c146, c146, c146 - 1), RunLinks::None},
        // Other colours of a result.
        {stored(0, 0, 0), RunLinks::None},
        {stored(0, 180 * 256, 0), RunLinks::None},
        {stored(0, 0, 255 * 256), RunLinks::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(linksOf(c.record), c.links) << c.record.red << "," << c.record.green << "," << c.record.blue;
}

TEST(ResultLinks, SearchLinksSplitAtTheSeparator)
{
    const QString text = QStringLiteral("ab Web | Img cd | Web");
    //                                    0123456789012345678901
    const struct {
        const char *what;
        QList<ResultLinks::Run> runs;
        QList<LinkText> links;
    } cases[] = {
        {"one run", {{3, 13, RunLinks::Search}},
         {{3, 6, {LinkKind::WebSearch, 1}}, {6, 13, {LinkKind::ImageSearch, 1}}}},
        {"the separator across two runs", {{3, 7, RunLinks::Search}, {7, 13, RunLinks::Search}},
         {{3, 6, {LinkKind::WebSearch, 1}}, {6, 13, {LinkKind::ImageSearch, 1}}}},
        {"no separator", {{3, 6, RunLinks::Search}}, {{3, 6, {LinkKind::WebSearch, 1}}}},
        {"beginning with the separator", {{6, 13, RunLinks::Search}}, {{6, 13, {LinkKind::ImageSearch, 1}}}},
        {"a gap between two runs", {{3, 6, RunLinks::Search}, {7, 13, RunLinks::Search}},
         {{3, 6, {LinkKind::WebSearch, 1}}, {7, 13, {LinkKind::WebSearch, 2}}}},
        {"each kind counts its own",
         {{0, 2, RunLinks::Correction}, {3, 13, RunLinks::Search}, {14, 16, RunLinks::Correction},
          {18, 21, RunLinks::Search}},
         {{0, 2, {LinkKind::Correction, 1}}, {3, 6, {LinkKind::WebSearch, 1}}, {6, 13, {LinkKind::ImageSearch, 1}},
          {14, 16, {LinkKind::Correction, 2}}, {18, 21, {LinkKind::WebSearch, 2}}}},
        {"a correction link next to search links",
         {{3, 6, RunLinks::Search}, {6, 13, RunLinks::Correction}},
         {{3, 6, {LinkKind::WebSearch, 1}}, {6, 13, {LinkKind::Correction, 1}}}},
        {"plain runs only", {{0, 3, RunLinks::None}, {3, 21, RunLinks::None}}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(linkTexts(text, c.runs), c.links) << c.what;
}
