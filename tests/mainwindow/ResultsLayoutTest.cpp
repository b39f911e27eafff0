#include "dictionary/Lookup.h"
#include "mainwindow/Select_Clicked_Word.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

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
