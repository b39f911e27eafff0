#include "windowbase/ChasingArrows.h"
#include "windowbase/WindowControls.h"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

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
