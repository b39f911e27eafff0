#include "windowbase/GreyLabel.h"
#include "windowbase/LightPage.h"

#include "support/DarkDesktop.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

using testsupport::contrastRatio;
using testsupport::DarkDesktop;
using testsupport::kReadableRatio;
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
