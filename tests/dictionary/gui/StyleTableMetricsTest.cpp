#include "dictionary/CStyleData.h"
#include "dictionary/FontRegistry.h"

#include "support/ReadAtExit.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

// With a QGuiApplication the style table carries the line height and ascent
// of the run's font at the run's size, in plain face, and a font number that
// maps back to the run's font name.
TEST(StyleTableMetrics, LineHeightAscentAndFontNumberOfEachRun)
{
    CStyleData data;
    CStyleRun a(0, 4);
    a.TextFont = QStringLiteral("DejaVu Sans");
    a.TextSize = 12;
    a.Bold = true;
    CStyleRun b(4, 4);
    b.TextFont = QStringLiteral("DejaVu Serif");
    b.TextSize = 24;
    b.Italic = true;
    data.append(a);
    data.append(b);

    QList<StyleTableRecord> records;
    ASSERT_TRUE(CStyleData::decodeStyleTable(data.BinaryData(), &records));
    ASSERT_EQ(records.size(), 2);
    for (int k = 0; k < 2; ++k) {
        const CStyleRun &run = data.StyleRun.at(k);
        QFont font(run.TextFont);
        font.setPixelSize(run.TextSize);
        const QFontMetrics metrics(font);
        EXPECT_EQ(records[k].lineHeight, metrics.lineSpacing());
        EXPECT_EQ(records[k].ascent, metrics.ascent());
        EXPECT_GT(records[k].lineHeight, 0);
        EXPECT_EQ(FontRegistry::instance().fontName(records[k].fontFamilyId), run.TextFont);
    }
    EXPECT_GT(records[1].lineHeight, records[0].lineHeight);
}

namespace {
QByteArray styleTableOfOneRun()
{
    CStyleData data;
    CStyleRun run(0, 4);
    run.TextFont = QStringLiteral("DejaVu Sans");
    run.TextSize = 12;
    data.append(run);
    return data.BinaryData();
}
} // namespace

// Qt ends the process with exit() when the display is lost, also while a
// lookup makes its style table on its thread: the fonts measured before
// (and their numbers) were destroyed under it as the process ended. A
// style table made while the process ends is made as before.
TEST(StyleTableMetricsDeathTest, TheFontsMeasuredOutliveTheEndOfTheProcess)
{
    testsupport::expectReadAsBeforeWhileTheProcessEnds(styleTableOfOneRun);
}
