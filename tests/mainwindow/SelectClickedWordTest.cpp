// The results view alone, on a real widget: how it draws a style table.
#include "dictionary/CStyleData.h"
#include "mainwindow/Select_Clicked_Word.h"
#include "prefs/Settings.h"

#include <QFontInfo>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// The format of the character at position.
QTextCharFormat formatAt(const Select_Clicked_Word &view, int position)
{
    QTextCursor c(view.document());
    c.setPosition(position);
    c.setPosition(position + 1, QTextCursor::KeepAnchor);
    return c.charFormat();
}

// The pixel size the character at position is drawn in.
int pixelSizeAt(const Select_Clicked_Word &view, int position)
{
    return QFontInfo(formatAt(view, position).font().resolve(view.document()->defaultFont())).pixelSize();
}

} // namespace

// A run's size is pixels on the screen; a size no screen shows (a damaged
// or foreign table) is drawn in the view's own size, not frozen into
// huge or unreadable text.
TEST(SelectClickedWord, RunSizesOutsideTheShownRangeDrawInTheViewsSize)
{
    Select_Clicked_Word view;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    view.setFont(font);
    const QString text = QStringLiteral("  Haus\r");
    const struct {
        int size;
        int drawn;
    } cases[] = {
        {Settings::kSmallestResultsSize, Settings::kSmallestResultsSize},
        {24, 24},
        {Settings::kLargestResultsSize, Settings::kLargestResultsSize},
        {Settings::kLargestResultsSize + 1, 16},
        {2000, 16},
        {32767, 16},
        {Settings::kSmallestResultsSize - 1, 16},
        {1, 16},
        {0, 16},
        {-12, 16},
    };
    for (const auto &c : cases) {
        CStyleData style;
        CStyleRun run(0, int(text.size()));
        run.TextFont = QStringLiteral("DejaVu Sans");
        run.TextSize = c.size;
        run.Bold = true;
        style.append(run);
        view.setTextAndStyle(text, style.BinaryData());
        EXPECT_EQ(pixelSizeAt(view, 3), c.drawn) << c.size;
        EXPECT_TRUE(formatAt(view, 3).font().bold()) << c.size;   // the rest of the run still applies
    }
}
