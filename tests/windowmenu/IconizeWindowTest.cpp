/*
 * Tests the mini window that stands in for the iconized main window. It is a single instance made
 * from the settings and the recording services, sized and shaped by the application icon, and
 * placed from two stored preferences or a default corner. It stores its place again when it
 * closes. The fixture points the data directory at the built pictures and attaches a fresh
 * preference store to the settings for each test. A click asks for the main window and closes the
 * mini window, while a drag only moves it.
 */
#include "platform/core/DataDirectory.h"
#include "prefs/PrefKeys.h"
#include "prefs/Settings.h"
#include "prefs/TarvexPrefs.h"
#include "resources/ApplicationIcon.h"
#include "resources/ResourceItems.h"
#include "support/RecordingServices.h"
#include "support/TestEnvironment.h"
#include "windowmenu/IconizeWindow.h"
#include "windowmenu/WindowMenuRules.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

const QString kTop = QString::fromLatin1(PrefKeys::kICONtop);
const QString kLeft = QString::fromLatin1(PrefKeys::kICONleft);

// The mini window made from its services, on the shipped pictures.
struct MiniWindow : ::testing::Test {
    testsupport::TestEnvironment env;
    testsupport::RecordingServices system;
    std::unique_ptr<TarvexPrefs> store;
    Settings settings;

    void SetUp() override
    {
        // The cached resources are released so that the icon is loaded again from this directory
        // and not kept from an earlier test.
        platform::setDataDirectory(QStringLiteral(BUILD_DATA_DIR));
        ResourceItems::releaseResourceItems();
        store = std::make_unique<TarvexPrefs>(env.configHome() + QStringLiteral("/Preferences_02"),
                                              QString::fromLatin1(PrefKeys::kVersionName));
        settings.attach(store.get());
    }

    void TearDown() override
    {
        // Closing comes first, while the store is still attached, so the place written on close
        // has somewhere to go. The settings are then detached before the store is destroyed, so
        // they never point at a freed store.
        closeAndWait();
        settings.attach(nullptr);
        store.reset();
        ResourceItems::releaseResourceItems();
        platform::setDataDirectory(QString());
    }

    IconizeWindow *open()
    {
        // instance returns the open window when there is one, so a second call neither makes
        // another nor moves it.
        IconizeWindow *window = IconizeWindow::instance(WindowServices(settings, system));
        window->show();
        return window;
    }

    // Closes the open mini window and lets it go.
    static void closeAndWait()
    {
        if (IconizeWindow *window = IconizeWindow::existing())
            window->close();
        // The window is deleted later; delivering the deferred deletions here is what makes
        // existing() return null afterwards.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    static QPoint defaultPlace(const QSize &size) { return WindowMenuRules::miniWindowPlace(size, available()); }

    void storePlace(int top, int left)
    {
        store->setValue(kTop, top);
        store->setValue(kLeft, left);
    }
};

} // namespace

TEST_F(MiniWindow, AFramelessFloatingWindowAsLargeAsTheEditionsPictureAndShapedByIt)
{
    IconizeWindow *window = open();
    const ResourceItems::Picture icon = ResourceItems::applicationIcon();
    ASSERT_FALSE(icon->isNull());
    ASSERT_FALSE(window->picture().isNull());
    EXPECT_EQ(window->size(), icon->deviceIndependentSize().toSize());
    // 64 by 64 is the size of the shipped icon, so (32, 32) below is its middle and (0, 0) and
    // (63, 0) are its top corners.
    EXPECT_EQ(window->size(), QSize(64, 64));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_EQ(window->windowType(), Qt::Tool);
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    // The outline of the icon: the corners are cut away, the middle stays.
    const QRegion shape = window->mask();
    EXPECT_FALSE(shape.isEmpty());
    EXPECT_TRUE(shape.contains(QPoint(32, 32)));
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_FALSE(shape.contains(QPoint(63, 0)));
    // The kept picture is left unmasked for its other users.
    EXPECT_NE(window->picture().constBits(), icon->constBits());
}

TEST_F(MiniWindow, WithoutAStoredPlaceItOpensInTheLowerRightCorner)
{
    IconizeWindow *window = open();
    EXPECT_EQ(window->pos(), defaultPlace(window->size()));
    const QRect area = available();
    // 150 above the bottom and 5 from the right of the available area, both measured edge to edge.
    EXPECT_EQ(area.bottom() - window->geometry().bottom(), 150);
    EXPECT_EQ(area.right() - window->geometry().right(), 5);
}

TEST_F(MiniWindow, AStoredPlaceIsUsedWhenItLiesOnAScreen)
{
    const QRect area = available();
    struct Case {
        const char *what;
        int top;
        int left;
        bool used;
    };
    // Each case is stored, opened and then closed. A place that is not used is replaced by the
    // default, and that default is what closing stores.
    const Case cases[] = {
        {"a place on the screen", area.top() + 200, area.left() + 300, true},
        {"top 1 is used as it is", 1, area.left() + 10, true},
        {"the top of the screen is used", area.top(), area.left() + 300, true},
        {"less than a grip below the top falls back", area.top() - 40, area.left() + 300, false},
        {"below every screen", area.bottom() + 500, area.left() + 10, false},
        {"right of every screen", area.top() + 200, area.right() + 2000, false},
        {"left of every screen", area.top() + 200, area.left() - 3000, false},
    };
    for (const Case &c : cases) {
        storePlace(c.top, c.left);
        IconizeWindow *window = open();
        const QPoint expected = c.used ? QPoint(c.left, c.top) : defaultPlace(window->size());
        EXPECT_EQ(window->pos(), expected) << c.what;
        // Closing keeps the place it had, on screen.
        closeAndWait();
        EXPECT_EQ(store->getIntValue(kTop), expected.y()) << c.what;
        EXPECT_EQ(store->getIntValue(kLeft), expected.x()) << c.what;
    }
}

TEST_F(MiniWindow, ClosingStoresThePlaceAndTheNextOpeningUsesIt)
{
    IconizeWindow *window = open();
    // The moved place must outlive the deletion of the window, through the store.
    window->move(123, 234);
    closeAndWait();
    EXPECT_EQ(IconizeWindow::existing(), nullptr);
    EXPECT_EQ(store->getIntValue(kTop), 234);
    EXPECT_EQ(store->getIntValue(kLeft), 123);
    EXPECT_EQ(open()->pos(), QPoint(123, 234));
}

TEST_F(MiniWindow, OpeningTwiceLeavesOneWindow)
{
    IconizeWindow *first = open();
    first->move(100, 120);
    IconizeWindow *second = open();
    EXPECT_EQ(second, first);
    // Its place is not reset by the second opening.
    EXPECT_EQ(second->pos(), QPoint(100, 120));
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_EQ(std::count_if(windows.begin(), windows.end(),
                            [](QWidget *w) { return w->isVisible() && qobject_cast<IconizeWindow *>(w); }),
              1);
}

TEST_F(MiniWindow, AClickAsksForTheMainWindowAndClosesIt)
{
    IconizeWindow *window = open();
    window->move(200, 200);
    QSignalSpy restore(window, &IconizeWindow::restoreRequested);
    // The click lands in the middle of the picture, inside its mask.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(32, 32));
    EXPECT_EQ(restore.size(), 1);
    // The click closes the window through a deferred deletion, which is delivered here before the
    // window is looked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(IconizeWindow::existing(), nullptr);
    EXPECT_EQ(store->getIntValue(kTop), 200);
    EXPECT_EQ(store->getIntValue(kLeft), 200);
}

TEST_F(MiniWindow, ADragMovesItWithoutBringingTheMainWindowBack)
{
    IconizeWindow *window = open();
    window->move(200, 200);
    QSignalSpy restore(window, &IconizeWindow::restoreRequested);
    // The pointer travels 40 right and 20 down, so the window goes from 200,200 to 240,220. A
    // press with movement before the release is a drag and emits no restoreRequested.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(30, 30));
    QTest::mouseMove(window, QPoint(70, 50));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(70, 50));
    EXPECT_EQ(restore.size(), 0);
    EXPECT_EQ(IconizeWindow::existing(), window);
    EXPECT_EQ(window->pos(), QPoint(240, 220));
}

TEST_F(MiniWindow, WithoutItsPictureItStillOpensAsAPlainSquare)
{
    // An empty directory leaves no icon to load; releasing the cache makes the window see that.
    QTemporaryDir empty;
    platform::setDataDirectory(empty.path());
    ResourceItems::releaseResourceItems();
    IconizeWindow *window = open();
    EXPECT_TRUE(window->picture().isNull());
    // The window falls back to a square of kMinimumSide with no mask, is still placed by the
    // default rule and can still paint itself.
    EXPECT_EQ(window->size(), QSize(IconizeWindow::kMinimumSide, IconizeWindow::kMinimumSide));
    EXPECT_TRUE(window->mask().isEmpty());
    EXPECT_EQ(window->pos(), defaultPlace(window->size()));
    EXPECT_FALSE(window->grab().isNull());
}
