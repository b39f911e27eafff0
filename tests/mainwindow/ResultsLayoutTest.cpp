#include "dictionary/Lookup.h"
#include "mainwindow/Select_Clicked_Word.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QString longText(const QString &word, int lines)
{
    QStringList out;
    for (int i = 0; i < lines; ++i)
        out << QStringLiteral("%1 %2: a line of the results long enough to wrap once or twice in the view, "
                              "with a few more words to be sure of it")
                   .arg(word)
                   .arg(i);
    return out.join(QLatin1Char('\r'));
}

// The view as the main window has it, shown.
void place(QTextEdit &view)
{
    QFont font(QStringLiteral("Baskerville"));
    font.setPointSize(16);
    view.setFont(font);
    view.setLineWrapMode(QTextEdit::WidgetWidth);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(681, 265);
    view.show();
    QCoreApplication::processEvents();
}

// Runs the events until the view's scroll range stays the same for a while
// (the layout is complete).
void settle(QTextEdit &view)
{
    int last = -1;
    for (int same = 0; same < 5;) {
        QTest::qWait(20);
        const int now = view.verticalScrollBar()->maximum();
        same = now == last ? same + 1 : 0;
        last = now;
    }
}

// An entry, formatted as a lookup formats it, whose senses are too long
// for one line of the view, in the book named.
LookupResult longEntry(const QString &book)
{
    LookupInput input;
    input.query = QStringLiteral("abandoned");
    input.fontName = QStringLiteral("Baskerville");
    input.fontSize = 16;
    LookupResult result;
    Lookup::formatEntries({{"abandoned child",
                            "1. ausgesetztes Kind, Findelkind, Findling, verlassenes Kind, "
                            "ein Kind, das niemand mehr hat und das auf der Strasse lebt; 2. Waise",
                            book, {}}},
                          1, input, result);
    return result;
}

} // namespace

TEST(ResultsLayout, ANewResultShowsFromTheTopAndEndsLaidOutAsAWholeNewText)
{
    Select_Clicked_Word view;
    place(view);
    QTextEdit reference;
    place(reference);
    reference.setReadOnly(true);

    for (const auto &[word, lines] : {std::pair{QStringLiteral("house"), 300}, std::pair{QStringLiteral("a"), 5},
                                      std::pair{QStringLiteral("Haus"), 600}}) {
        SCOPED_TRACE(word.toStdString());
        // The previous result scrolled to its end, with the caret there.
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        view.moveCursor(QTextCursor::End);
        const QSizeF pageSize = view.document()->pageSize();

        const QString text = longText(word, lines);
        view.setTextAndStyle(text, QByteArray());
        EXPECT_EQ(view.document()->pageSize(), pageSize);
        EXPECT_EQ(view.textCursor().position(), 0);
        EXPECT_EQ(view.verticalScrollBar()->value(), 0);
        // The end is where it belongs at once, without waiting.
        QTextCursor end(view.document());
        end.movePosition(QTextCursor::End);
        const QRectF last = view.document()->documentLayout()->blockBoundingRect(end.block());
        EXPECT_GT(last.top(), 20.0 * (lines - 1)) << last.top();

        reference.setPlainText(text);
        EXPECT_EQ(view.Text(), reference.toPlainText());
        settle(view);
        settle(reference);
        EXPECT_EQ(view.verticalScrollBar()->maximum(), reference.verticalScrollBar()->maximum());
        EXPECT_EQ(view.document()->size(), reference.document()->size());
        EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    }
}

TEST(ResultsLayout, ANewResultWhileTheLastIsStillBeingLaidOut)
{
    Select_Clicked_Word view;
    place(view);
    for (int i = 0; i < 20; ++i)
        view.setTextAndStyle(longText(QString::number(i), 400 + i), QByteArray());
    settle(view);
    EXPECT_TRUE(view.Text().startsWith(QStringLiteral("19 0:")));
    QTextCursor end(view.document());
    end.movePosition(QTextCursor::End);
    EXPECT_TRUE(view.document()->documentLayout()->blockBoundingRect(end.block()).isValid());
}

// A sense or book line too long for the view goes on under its own text on
// its further lines, as its TAB and spaces indent it, not at the margin;
// with the lookup's styles and without.
TEST(ResultsLayout, AWrappedLineKeepsTheIndentOfItsLine)
{
    const LookupResult result =
        longEntry(QStringLiteral("a book whose name is long enough to make its line wrap in the view too"));
    ASSERT_EQ(result.outcome, LookupResult::Outcome::Found);

    for (const bool styled : {true, false}) {
        SCOPED_TRACE(styled ? "styled" : "plain");
        Select_Clicked_Word view;
        place(view);
        view.setTextAndStyle(result.textString(), styled ? result.style : QByteArray());
        int wrapped = 0;
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
            const QString line = block.text();
            qsizetype first = 0;
            while (first < line.size() && line.at(first).isSpace())
                ++first;
            if (first == 0 || first == line.size())
                continue;
            view.document()->documentLayout()->blockBoundingRect(block);   // laid out now
            const QTextLayout *layout = block.layout();
            const qreal textStart = layout->lineAt(0).cursorToX(int(first));
            for (int i = 1; i < layout->lineCount(); ++i) {
                ++wrapped;
                EXPECT_NEAR(layout->lineAt(i).cursorToX(layout->lineAt(i).textStart()), textStart, 0.5)
                    << line.toStdString() << ", line " << i;
            }
        }
        EXPECT_GE(wrapped, 2);   // the first sense and the book line
    }
}

// A line too long for the view ends as far from the scroll bar as a
// headword begins from the view's left edge.
TEST(ResultsLayout, ALongLineKeepsAMarginOnTheRightLikeTheLeft)
{
    const LookupResult result = longEntry(QStringLiteral("Main Dictionary"));
    ASSERT_EQ(result.outcome, LookupResult::Outcome::Found);
    Select_Clicked_Word view;
    place(view);
    view.setTextAndStyle(result.textString(), result.style);
    QAbstractTextDocumentLayout *layout = view.document()->documentLayout();

    const QTextBlock headword = view.document()->findBlock(int(result.textString().indexOf(QStringLiteral("  aban"))));
    ASSERT_TRUE(headword.isValid());
    const qreal left = layout->blockBoundingRect(headword).left() + headword.layout()->lineAt(0).cursorToX(2);
    int wrapped = 0;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        const QRectF bounds = layout->blockBoundingRect(block);
        const QTextLayout *lines = block.layout();
        if (lines->lineCount() < 2)
            continue;
        ++wrapped;
        // Where the view lets the block's lines reach.
        const QTextLine first = lines->lineAt(0);
        const qreal right = bounds.left() + first.x() + first.width();
        EXPECT_GE(view.viewport()->width() - right, left - 0.5) << block.text().toStdString();
    }
    EXPECT_GE(wrapped, 1);
}

// The line between two entries takes one line of the view at every text
// size and width of the view: where it is wider than the view it is cut at
// the view's edge, and it makes the document no wider than its entries
// shown alone (as wide as the view, unless a line of an entry is wider, as
// at 288 pixels in a view of 500), so that nothing beyond the view's edge
// can be scrolled to. The text keeps every character of it.
TEST(ResultsLayout, TheLineBetweenEntriesTakesOneLineAtEverySizeAndWidth)
{
    const QString separator = QString::fromLatin1(Lookup::kSeparatorLine);
    const QList<LookupRecord> entries = {{"Haus", "1. house; 2. home", QStringLiteral("Main Dictionary"), {}},
                                         {"Hausarbeit", "housework", QStringLiteral("Main Dictionary"), {}}};
    for (const int size : {12, 36, 72, 288}) {
        const auto format = [size](const QList<LookupRecord> &records) {
            LookupInput input;
            input.query = QStringLiteral("Haus");
            input.fontName = QStringLiteral("Baskerville");
            input.fontSize = size;
            LookupResult result;
            Lookup::formatEntries(records, int(records.size()), input, result);
            return result;
        };
        const LookupResult both = format(entries);
        ASSERT_EQ(both.outcome, LookupResult::Outcome::Found);
        for (const int width : {500, 900}) {
            SCOPED_TRACE(testing::Message() << "size " << size << ", width " << width);
            const auto show = [width](Select_Clicked_Word &view, const LookupResult &result) {
                place(view);
                view.resize(width, 400);
                view.setTextAndStyle(result.textString(), result.style);
                settle(view);
            };
            qreal alone = 0;
            for (const LookupRecord &entry : entries) {
                Select_Clicked_Word view;
                show(view, format({entry}));
                alone = std::max(alone, view.document()->size().width());
            }
            Select_Clicked_Word view;
            show(view, both);
            EXPECT_EQ(view.Text(), both.textString().replace(QLatin1Char('\r'), QLatin1Char('\n')));

            QTextBlock line = view.document()->begin();
            while (line.isValid() && line.text() != separator)
                line = line.next();
            ASSERT_TRUE(line.isValid());
            EXPECT_EQ(line.layout()->lineCount(), 1);

            // Drawn from where it begins to the view's edge when it is wider.
            const QRectF bounds = view.document()->documentLayout()->blockBoundingRect(line);
            const QTextLine drawn = line.layout()->lineAt(0);
            const int viewWidth = view.viewport()->width();
            const bool cut = bounds.left() + drawn.x() + drawn.naturalTextWidth() > viewWidth;
            EXPECT_TRUE(cut || size < 36);
            view.verticalScrollBar()->setValue(int(bounds.top()));
            const QImage shown = view.viewport()->grab().toImage();
            const int top = int(bounds.top() + drawn.y()) - view.verticalScrollBar()->value();
            int lastInk = -1;
            for (int y = std::max(0, top); y < std::min(shown.height(), top + int(drawn.height())); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (qGray(shown.pixel(x, y)) < 128)
                        lastInk = std::max(lastInk, x);
            EXPECT_EQ(lastInk == shown.width() - 1, cut) << lastInk;

            EXPECT_LE(view.document()->size().width(), std::max<qreal>(alone, view.viewport()->width()));
            EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
            if (alone <= viewWidth) {
                EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
                // The caret at the end of the line moves nothing.
                QTextCursor end(line);
                end.movePosition(QTextCursor::EndOfBlock);
                view.setTextCursor(end);
                view.ensureCursorVisible();
                EXPECT_EQ(view.horizontalScrollBar()->value(), 0);
            }
        }
    }
}
