#include "windowbase/GreyLabel.h"
#include "windowbase/LightPage.h"

#include "support/DarkDesktop.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

using testsupport::brightestColour;
using testsupport::contrastRatio;
using testsupport::DarkDesktop;
using testsupport::kReadableRatio;
using testsupport::mostCommonColour;
using testsupport::relativeLuminance;

namespace {

const QColor kGreys[] = {QColor(127, 127, 127), QColor(147, 147, 147)};

} // namespace

// On a light page the grey is the label's own; on a dark one a lighter grey
// that reads at 4.5:1 and no lighter than it needs; a grey that reads on
// the dark page as it is stays.
TEST(GreyLabel, KeepsItsGreyOnALightPageAndReadsOnADarkOne)
{
    const struct {
        QColor page;
        bool dark;
    } pages[] = {
        {Qt::white, false}, {QColor(239, 239, 239), false}, {QColor(200, 200, 200), false},
        {QColor(50, 50, 50), true}, {QColor(36, 36, 36), true}, {Qt::black, true}, {QColor(90, 90, 110), true},
    };
    for (const QColor &grey : kGreys) {
        for (const auto &p : pages) {
            SCOPED_TRACE(qPrintable(grey.name() + QStringLiteral(" on ") + p.page.name()));
            const QColor shown = GreyLabel::colourOn(grey, p.page);
            if (!p.dark) {
                EXPECT_EQ(shown, grey);
                continue;
            }
            EXPECT_GE(contrastRatio(shown, p.page), kReadableRatio);
            EXPECT_GT(relativeLuminance(shown), relativeLuminance(p.page));
            const QColor darker(shown.red() - 1, shown.green() - 1, shown.blue() - 1);
            if (contrastRatio(grey, p.page) < kReadableRatio) {
                EXPECT_LT(contrastRatio(darker, p.page), kReadableRatio) << "the darkest grey that reads";
            }
        }
    }
    EXPECT_EQ(GreyLabel::colourOn(QColor(200, 200, 200), QColor(50, 50, 50)), QColor(200, 200, 200));
}

// The label takes its colour from the page its parent gives it, again when
// the desktop's palette changes while it shows, and from a light page set
// on the label itself whatever the palette.
TEST(GreyLabel, FollowsItsPageWhenThePaletteChanges)
{
    const QColor grey(147, 147, 147);
    QWidget window;
    window.resize(200, 80);
    auto *onWindow = new GreyLabel(grey, QStringLiteral("caption"), &window);
    auto *onPanel = new GreyLabel(grey, QStringLiteral("on the panel"), &window);
    onPanel->move(0, 40);
    LightPage::setOnWindow(onPanel);
    window.show();
    const auto colour = [](const QLabel *label) { return label->palette().color(QPalette::WindowText); };
    EXPECT_EQ(colour(onWindow), grey);
    EXPECT_EQ(colour(onPanel), grey);
    {
        DarkDesktop dark;
        EXPECT_GE(contrastRatio(colour(onWindow), window.palette().color(QPalette::Window)), kReadableRatio);
        EXPECT_EQ(colour(onPanel), grey);
        auto *madeInTheDark = new GreyLabel(grey, QStringLiteral("later"), &window);
        EXPECT_EQ(colour(madeInTheDark), colour(onWindow));
    }
    EXPECT_EQ(colour(onWindow), grey);
    EXPECT_EQ(colour(onPanel), grey);
}

// On a dark page the label's text as drawn reads at 4.5:1 or more at its
// brightest pixel, whatever its text and size, also after its text changes
// while it shows; the grey is no lighter than that needs (drawn a step
// darker, by a plain label in its place, the text reads at less) and no
// darker than the grey that reads where its pixels are whole.
TEST(GreyLabel, ItsTextAsDrawnReadsOnADarkPage)
{
    const QColor grey(147, 147, 147);
    DarkDesktop dark;
    QWidget window;
    window.resize(400, 40);
    auto *label = new GreyLabel(grey, QString(), &window);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setGeometry(0, 10, 400, 20);
    auto *stepDarker = new QLabel(&window);
    stepDarker->setAlignment(label->alignment());
    stepDarker->setGeometry(label->geometry());
    window.show();
    const QColor page = window.palette().color(QPalette::Window);
    // What the window shows of one of the two labels, the other hidden.
    const auto brightestShown = [&](QLabel *shown) {
        label->setVisible(shown == label);
        stepDarker->setVisible(shown == stepDarker);
        QCoreApplication::processEvents();
        const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(mostCommonColour(image, shown->geometry()), window.palette().color(QPalette::Window));
        return brightestColour(image, shown->geometry());
    };
    for (const qreal points : {6.75, 9.0, 12.0}) {
        QFont font = label->font();
        font.setPointSizeF(points);
        label->setFont(font);
        stepDarker->setFont(font);
        for (const char *text : {"Found: 0", "Found: 88", "Found 1,234,567, displayed 120", "caption", "."}) {
            SCOPED_TRACE(testing::Message() << text << " at " << points << " points");
            label->setText(QString::fromLatin1(text));
            EXPECT_GE(contrastRatio(brightestShown(label), page), kReadableRatio);
            const QColor colour = label->palette().color(QPalette::WindowText);
            EXPECT_GE(contrastRatio(colour, page), kReadableRatio);
            if (colour != GreyLabel::colourOn(grey, page)) {
                QPalette p = stepDarker->palette();
                p.setColor(QPalette::WindowText, QColor(colour.red() - 1, colour.green() - 1, colour.blue() - 1));
                stepDarker->setPalette(p);
                stepDarker->setText(label->text());
                EXPECT_LT(contrastRatio(brightestShown(stepDarker), page), kReadableRatio);
            }
        }
    }
}
