#include "windowbase/ChasingArrows.h"
#include "windowbase/WindowControls.h"

#include "support/DarkDesktop.h"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr int kWaitMs = 5000;

QImage picture(QWidget *widget)
{
    return widget->grab().toImage();
}

} // namespace

// The busy indicator turns while it is shown, a new picture at every step,
// and stands still while it is hidden.
TEST(ChasingArrows, TurnWhileShown)
{
    QWidget window;
    window.resize(100, 100);
    auto *arrows = qobject_cast<ChasingArrows *>(
        WindowControls::busyIndicator(&window, "WorkingARROWS", QRect(40, 40, 16, 16)));
    ASSERT_NE(arrows, nullptr);
    EXPECT_EQ(arrows->objectName(), QStringLiteral("WorkingARROWS"));
    EXPECT_EQ(arrows->geometry(), QRect(40, 40, 16, 16));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(arrows->isVisible());
    EXPECT_FALSE(arrows->isTurning());

    arrows->show();
    EXPECT_TRUE(arrows->isTurning());
    const int first = arrows->step();
    const QImage before = picture(arrows);
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrows->step() != first; }, kWaitMs));
    const QImage after = picture(arrows);
    int changed = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            changed += before.pixel(x, y) != after.pixel(x, y);
    EXPECT_GE(changed, 10) << "the arrows moved";

    arrows->hide();
    EXPECT_FALSE(arrows->isTurning());
    window.hide();
    arrows->show();
    EXPECT_FALSE(arrows->isTurning()) << "not while its window is hidden";
    window.show();
    EXPECT_TRUE(arrows->isTurning());
}

// The arrows are drawn in the colour of the text of the page they stand on:
// under the default palette and under a dark desktop theme's, their
// darkest or lightest pixels stand out of the page at 4.5:1 or more.
TEST(ChasingArrows, StandOutOfTheirPageUnderEitherPalette)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "default");
        std::optional<testsupport::DarkDesktop> theme;
        if (dark)
            theme.emplace();
        QWidget window;
        window.resize(100, 100);
        QWidget *arrows = WindowControls::busyIndicator(&window, "WorkingARROWS", QRect(40, 40, 16, 16));
        window.show();
        arrows->show();
        const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor page = testsupport::mostCommonColour(shown, arrows->geometry());
        double most = 1;
        for (int y = 40; y < 56; ++y)
            for (int x = 40; x < 56; ++x)
                most = std::max(most, testsupport::contrastRatio(QColor::fromRgb(shown.pixel(x, y)), page));
        EXPECT_GE(most, testsupport::kReadableRatio) << "on " << page.name().toStdString();
    }
}
