#include "windowbase/FittedTexts.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window of fixed places: a panel behind a caption and its field, a
// button beside the caption, a label and a button below the panel.
struct FixedWindow {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QFrame *panel = new QFrame(window.get());
    QLabel *caption = new QLabel(window.get());
    QLineEdit *field = new QLineEdit(window.get());
    QPushButton *beside = new QPushButton(QStringLiteral("Go"), window.get());
    QLabel *note = new QLabel(window.get());
    QPushButton *below = new QPushButton(window.get());

    explicit FixedWindow(const QString &captionText, const QString &noteText = QStringLiteral("Note"),
                         const QString &buttonText = QStringLiteral("OK"))
    {
        QFont font = window->font();
        font.setPixelSize(13);
        window->setFont(font);
        window->setFixedSize(300, 200);
        panel->setGeometry(10, 10, 180, 100);
        caption->setGeometry(20, 20, 160, 20);
        caption->setWordWrap(true);
        caption->setText(captionText);
        field->setGeometry(20, 50, 160, 22);
        beside->setGeometry(200, 20, 80, 20);
        note->setGeometry(20, 130, 100, 20);
        note->setText(noteText);
        below->setGeometry(20, 165, 60, 20);
        below->setText(buttonText);
    }

    QList<QRect> frames() const
    {
        return {panel->geometry(), caption->geometry(), field->geometry(), beside->geometry(), note->geometry(),
                below->geometry(), window->geometry()};
    }
};

} // namespace

// Texts that fit leave every control and the window where they stand: the
// fixed places are the least, and the default look does not change.
TEST(FittedTexts, LeavesWhatFitsAsItStands)
{
    FixedWindow w(QStringLiteral("Short"));
    const QList<QRect> before = w.frames();
    FittedTexts::fit(w.window.get());
    EXPECT_EQ(w.frames(), before);
    EXPECT_TRUE(FittedTexts::fits(w.caption));
    EXPECT_TRUE(FittedTexts::fits(w.below));
}

// A caption whose lines need more height grows down; what stands below it
// moves down by as much, the panel behind it grows, the button beside it
// stays, and the window grows by as much.
TEST(FittedTexts, GrowsALabelAndMovesWhatIsBelowIt)
{
    FixedWindow w(QStringLiteral("A caption of many words that takes three lines or more at this width"));
    ASSERT_FALSE(FittedTexts::fits(w.caption));
    const int needed = w.caption->heightForWidth(160);
    FittedTexts::fit(w.window.get());
    const int grown = needed - 20;
    ASSERT_GT(grown, 0);
    EXPECT_EQ(w.caption->geometry(), QRect(20, 20, 160, needed));
    EXPECT_EQ(w.field->geometry(), QRect(20, 50 + grown, 160, 22));
    EXPECT_EQ(w.panel->geometry(), QRect(10, 10, 180, 100 + grown));
    EXPECT_EQ(w.beside->geometry(), QRect(200, 20, 80, 20));
    EXPECT_EQ(w.note->geometry(), QRect(20, 130 + grown, 100, 20));
    EXPECT_EQ(w.below->geometry(), QRect(20, 165 + grown, 60, 20));
    EXPECT_EQ(w.window->size(), QSize(300, 200 + grown));
    EXPECT_TRUE(FittedTexts::fits(w.caption));
    // Fitting again changes nothing.
    const QList<QRect> fitted = w.frames();
    FittedTexts::fit(w.window.get());
    EXPECT_EQ(w.frames(), fitted);
}

// A label that does not wrap and a button too narrow for their texts widen
// to the right, as far as the area's margin; a label still too wide wraps
// and grows down.
TEST(FittedTexts, WidensALineOrAButtonAndWrapsWhatStaysTooWide)
{
    FixedWindow widening(QStringLiteral("Short"), QStringLiteral("A note somewhat longer"),
                         QStringLiteral("A caption wider than its button"));
    FittedTexts::fit(widening.window.get());
    EXPECT_EQ(widening.note->geometry().topLeft(), QPoint(20, 130));
    EXPECT_EQ(widening.note->height(), 20);
    EXPECT_GT(widening.note->width(), 100);
    EXPECT_FALSE(widening.note->wordWrap());
    EXPECT_EQ(widening.below->geometry().topLeft(), QPoint(20, 165));
    EXPECT_GT(widening.below->width(), 60);
    EXPECT_LE(widening.below->geometry().right() + 1, 300 - 20);
    EXPECT_TRUE(FittedTexts::fits(widening.note));
    EXPECT_TRUE(FittedTexts::fits(widening.below));
    EXPECT_EQ(widening.window->size(), QSize(300, 200));

    FixedWindow wrapping(QStringLiteral("Short"),
                         QStringLiteral("A note far too long to stand on one line within the margins of its window"));
    FittedTexts::fit(wrapping.window.get());
    EXPECT_TRUE(wrapping.note->wordWrap());
    EXPECT_EQ(wrapping.note->geometry().left(), 20);
    EXPECT_EQ(wrapping.note->geometry().right() + 1, 300 - 20);
    EXPECT_GT(wrapping.note->height(), 20);
    EXPECT_TRUE(FittedTexts::fits(wrapping.note));
    EXPECT_EQ(wrapping.below->y(), 165 + wrapping.note->height() - 20);
}
