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

// A run holds links when it was written in a link grey: the table keeps
// each component times 256, whatever a writer left in the low byte.
TEST(ResultLinks, RunsAreLinksByTheGreyTheyWereWrittenIn)
{
    const struct {
        StyleTableRecord record;
        RunLinks links;
    } cases[] = {
        {stored(146 * 256, 146 * 256, 147 * 256), RunLinks::Search},
        {stored(146 * 256 + 255, 146 * 256 + 1, 147 * 256 + 128), RunLinks::Search},
        {stored(147 * 256, 147 * 256, 147 * 256), RunLinks::Correction},
        {stored(0, 0, 0), RunLinks::None},
        {stored(146 * 256, 146 * 256, 146 * 256), RunLinks::None},
        // Drawn as the search grey is (divided by 257), but not written in it.
        {stored(145 * 257, 145 * 257, 146 * 257), RunLinks::None},
        {stored(0, 180 * 256, 0), RunLinks::None},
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
