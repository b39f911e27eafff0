#include "MainWindowFixture.h"

#include "support/DarkDesktop.h"
#include "support/PictureContrast.h"

#include <QAction>
#include <QProgressBar>
#include <QToolButton>

using mwtest::MainWindowTest;
using testsupport::IconReading;
using testsupport::PictureReading;

namespace {

const char *const kButtons[] = {"RecentSx", "RecentDx", "SpeakBTN", "FindClipboardBTN", "ExpandCollapseBTN",
                                "iconizeBTN"};

QList<QAction *> toolbarButtons(const MainWindow *w)
{
    QList<QAction *> buttons;
    for (const char *name : kButtons)
        buttons << toolItem(w, name);
    return buttons;
}

// The pictures that the window's controls draw in the palette's colours:
// the panel's triangle open and closed, the busy indicator, each enabled
// and disabled.
QList<testsupport::PictureReading> drawnPictures(MainWindow *w)
{
    QList<PictureReading> readings;
    QToolButton *turn = triangle(w);
    QProgressBar *busy = busyArrows(w);
    busy->show();
    for (const bool on : {true, false}) {
        turn->setEnabled(on);
        busy->setEnabled(on);
        for (const bool open : {true, false}) {
            turn->setChecked(open);
            readings << testsupport::readWidget(turn);
        }
        readings << testsupport::readWidget(busy);
    }
    busy->hide();
    turn->setEnabled(true);
    return readings;
}

} // namespace

// Under a dark desktop theme's palette, switched to while the window shows
// and in a window made under it, every picture of the toolbar stands out of
// the dark toolbar at 3:1 or more all round its edge, disabled no less than
// under the default palette; so do the panel's triangle and the busy
// indicator. Back under the default palette, the pictures are what they
// were.
TEST_F(MainWindowTest, ToolbarPicturesStandOutUnderADarkDesktopTheme)
{
    const testsupport::BuiltPictures pictures;
    start();
    const QList<IconReading> light = testsupport::iconReadings(toolbarButtons(w));
    const QList<PictureReading> lightDrawn = drawnPictures(w);
    const auto expectDrawnStandOut = [&lightDrawn](const QList<PictureReading> &dark) {
        ASSERT_EQ(dark.size(), lightDrawn.size());
        for (qsizetype i = 0; i < dark.size(); ++i)
            EXPECT_GE(dark.at(i).edge, std::min(testsupport::kPictureRatio, lightDrawn.at(i).edge))
                << "drawn picture " << i << ": " << dark.at(i) << "; under the default palette " << lightDrawn.at(i);
    };
    {
        SCOPED_TRACE("switched to while the window shows");
        const testsupport::DarkDesktop dark;
        testsupport::expectPicturesStandOutInTheDark(light, testsupport::iconReadings(toolbarButtons(w)));
        expectDrawnStandOut(drawnPictures(w));
    }
    const QList<PictureReading> drawnAgain = drawnPictures(w);
    for (qsizetype i = 0; i < lightDrawn.size(); ++i)
        EXPECT_EQ(drawnAgain.at(i).body, lightDrawn.at(i).body) << "drawn picture " << i;
    const QList<IconReading> again = testsupport::iconReadings(toolbarButtons(w));
    for (qsizetype i = 0; i < light.size(); ++i) {
        EXPECT_EQ(again.at(i).enabledImage, light.at(i).enabledImage) << light.at(i).where.toStdString();
        EXPECT_EQ(again.at(i).disabledImage, light.at(i).disabledImage) << light.at(i).where.toStdString();
    }
    stop();
    {
        SCOPED_TRACE("a window made under it");
        const testsupport::DarkDesktop dark;
        start();
        testsupport::expectPicturesStandOutInTheDark(light, testsupport::iconReadings(toolbarButtons(w)));
        expectDrawnStandOut(drawnPictures(w));
        stop();
    }
}

// Under the default palette the toolbar's pictures are drawn as they always
// were, pixel for pixel (the digests of this renderer's drawings).
TEST_F(MainWindowTest, ToolbarPicturesUnchangedUnderTheDefaultPalette)
{
    const testsupport::BuiltPictures pictures;
    start();
    QStringList digests;
    for (const QAction *button : toolbarButtons(w))
        digests << button->objectName() + QLatin1Char(' ') + testsupport::iconDigest(button->icon());
    EXPECT_EQ(digests, (QStringList{"RecentSx 295594f1702cf06c", "RecentDx b248b9bb384fe205",
                                    "SpeakBTN 5ab5fe7a5f208977", "FindClipboardBTN 902e6a42ad4790ce",
                                    "ExpandCollapseBTN 886ba661a5cda4e9", "iconizeBTN ff9005e204bb691f"}));
}
