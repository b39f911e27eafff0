/*
 * Tests for the about window in both layouts, the credits window and the splash screen: control
 * geometry, texts, keys, the hot spot, readability under a dark theme, a missing picture and the
 * splash's countdown. Each test opens windows through their instance accessors and finds controls
 * by object name. It relies on TearDown deleting every top-level widget, so no test sees a window
 * left by an earlier one.
 */
#include "app/AboutBox.h"
#include "app/AboutBoxNOBrindlet.h"
#include "app/BackdropCanvas.h"
#include "app/CreditsWindow.h"
#include "app/EISplashScreenWD.h"
#include "edition/Edition.h"
#include "platform/core/DataDirectory.h"
#include "resources/Locales.h"
#include "resources/ResourceItems.h"
#include "support/Controls.h"
#include "support/DarkDesktop.h"
#include "support/RecordingServices.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The title given to the about window; tests compare the window title with it.
const QString kName = QStringLiteral("English-German Dictionary");

class AboutWindows : public ::testing::Test {
protected:
    // Points the data directory at the build's data so the pictures load; TearDown clears it
    // again.
    void SetUp() override { platform::setDataDirectory(QStringLiteral(BUILD_DATA_DIR)); }
    void TearDown() override
    {
        // Deleting every top-level window makes the next accessor call build a fresh window, since
        // an accessor returns the window still open.
        for (QWidget *w : QApplication::topLevelWidgets())
            delete w;
        platform::setDataDirectory(QString());
    }
    // Records the URLs opened and the modal runs the windows ask for, so tests can inspect them.
    testsupport::RecordingServices services;
};

// One expected control: its object name and its rectangle in the top-level window's coordinates,
// as inWindow measures them.
struct Geometry {
    const char *control;
    QRect rect;   // in window coordinates
};

// The about window's controls, found by name.
BackdropCanvas *picture(const AboutBox *box)
{
    return testsupport::control<BackdropCanvas>(box, QStringLiteral("Canvas1"));
}
QPushButton *button(const AboutBox *box, const char *name)
{
    return testsupport::control<QPushButton>(box, QString::fromLatin1(name));
}
// 0 the rights notice, 1 the version line, 2 the acknowledgement.
QLabel *label(const AboutBox *box, int i)
{
    // The index becomes the object name, so 1 looks up "text1".
    return testsupport::control<QLabel>(box, QStringLiteral("text%1").arg(i));
}
QLabel *hotSpot(const AboutBox *box)
{
    return testsupport::control<QLabel>(box, QStringLiteral("UrlTarvex"));
}
// The credits' text and OK button, the splash's canvas and timer.
QLabel *creditsText(const CreditsWindow *credits)
{
    return testsupport::control<QLabel>(credits, QStringLiteral("CreditsTEXT"));
}
QPushButton *creditsOk(const CreditsWindow *credits)
{
    return testsupport::control<QPushButton>(credits, QStringLiteral("PushButton1"));
}
BackdropCanvas *splashCanvas(const EISplashScreenWD *splash)
{
    return testsupport::control<BackdropCanvas>(splash, QStringLiteral("EISplashScreenCanvas"));
}
QTimer *splashTimer(const EISplashScreenWD *splash)
{
    return testsupport::control<QTimer>(splash, QStringLiteral("Timer1"));
}
// The labels text0, text1, ... the window has.
int labelCount(const AboutBox *box)
{
    int n = 0;
    // Stops at the first missing index, so labels text0 and text2 without text1 count as 1.
    while (box->findChild<QLabel *>(QStringLiteral("text%1").arg(n)))
        ++n;
    return n;
}

QRect inWindow(QWidget *w)
{
    // Maps the control's origin through its parents to the top-level window, so nested controls
    // compare in one coordinate system.
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

void expectLayout(AboutBox *box, QSize size, const std::vector<Geometry> &expected)
{
    EXPECT_EQ(box->size(), size);
    for (const auto &g : expected) {
        auto *w = box->findChild<QWidget *>(QString::fromLatin1(g.control));
        // ASSERT here returns only from expectLayout, so the test goes on after a missing control;
        // the streamed name says which one.
        ASSERT_NE(w, nullptr) << g.control;
        EXPECT_EQ(inWindow(w), g.rect) << g.control;
    }
}

TEST_F(AboutWindows, AboutBoxLayoutTitleAndVersionLine)
{
    AboutBox *box = AboutBox::instance(kName, services);
    // The standard about window is 517x316 with two labels; the acknowledgement label text2 is
    // absent.
    expectLayout(box, QSize(517, 316),
                 {{"Canvas1", QRect(12, 11, 494, 229)}, {"OKBTN", QRect(430, 276, 68, 20)},
                  {"CreditsBTN", QRect(319, 276, 100, 20)}, {"text0", QRect(30, 279, 273, 16)},
                  {"text1", QRect(30, 241, 287, 20)}, {"UrlTarvex", QRect(348, 20, 148, 27)}});
    EXPECT_EQ(box->windowTitle(), kName);
    EXPECT_EQ(labelCount(box), 2);
    EXPECT_EQ(label(box, 1)->text(), QStringLiteral("Version " PROGRAM_VERSION));
    // An empty version gives the prefix alone, including its trailing space.
    EXPECT_EQ(AboutBox::versionLine(QString()), QStringLiteral("Version "));
    EXPECT_EQ(button(box, "OKBTN")->text(), QStringLiteral("OK"));
    EXPECT_EQ(button(box, "CreditsBTN")->text(), QStringLiteral("Credits..."));
    EXPECT_TRUE(button(box, "OKBTN")->isDefault());
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
#if defined(EDITION_EG902)
    // Only the EG902 edition pins which picture backs the canvas; every edition must load one.
    EXPECT_EQ(picture(box)->backdrop().get(), ResourceItems::SplashScreen_deu().get());
#endif
    EXPECT_FALSE(picture(box)->backdrop()->isNull());
    // The accessor finds the open window.
    EXPECT_EQ(AboutBox::instance(kName, services), box);
}

TEST_F(AboutWindows, JapaneseEnglishAboutBoxIsTallerWithTheAcknowledgement)
{
    AboutBoxNOBrindlet *box = AboutBoxNOBrindlet::instance(QStringLiteral("Japanese-English Dictionary"), services);
    // Compared with the standard box, this one is 77 pixels taller (393 against 316). Its buttons
    // sit 77 lower and 2 further left, the rights notice 6 higher (273 against 279), and text2 is
    // added at 297.
    expectLayout(box, QSize(517, 393),
                 {{"Canvas1", QRect(12, 11, 494, 229)}, {"OKBTN", QRect(428, 353, 68, 20)},
                  {"CreditsBTN", QRect(317, 353, 100, 20)}, {"text0", QRect(30, 273, 273, 16)},
                  {"text1", QRect(30, 241, 287, 20)}, {"UrlTarvex", QRect(348, 20, 148, 27)},
                  {"text2", QRect(30, 297, 466, 44)}});
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Japanese-English Dictionary"));
    // ASSERT so that label(box, 2) below is never null.
    ASSERT_EQ(labelCount(box), 3);
    EXPECT_EQ(label(box, 2)->text(), Locales::kAboutBoxWDCopryrightTEXT());
    EXPECT_EQ(picture(box)->backdrop().get(), ResourceItems::SplashScreen_jap().get());
}

TEST_F(AboutWindows, HotSpotOpensTheSiteAndTheWindowStaysOpen)
{
    AboutBox *box = AboutBox::instance(kName, services);
    box->show();
    // The point (10, 10) is in the hot spot label's own coordinates; the label sits at 348, 20 in
    // the window.
    QTest::mouseClick(hotSpot(box), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(services.urls.size(), 1);
    EXPECT_EQ(services.urls[0], QUrl(Locales::OurSiteURL()));
    EXPECT_TRUE(box->isVisible());
    // A press elsewhere on the picture does nothing.
    QTest::mouseClick(picture(box), Qt::LeftButton, {}, QPoint(50, 150));
    EXPECT_EQ(services.urls.size(), 1);
    // Pointer over the hot spot: the pointing hand; off it: the arrow.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QApplication::sendEvent(hotSpot(box), &enter);
    // The pointing hand is a bitmap cursor, so the shape reported is BitmapCursor.
    EXPECT_EQ(hotSpot(box)->cursor().shape(), Qt::BitmapCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(hotSpot(box), &leave);
    EXPECT_EQ(hotSpot(box)->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(AboutWindows, ReturnPressesOkAndEscapeDoesNot)
{
    AboutBox *box = AboutBox::instance(kName, services);
    // The QPointer becomes null once the box is deleted, which shows whether Return closed and
    // destroyed it.
    QPointer<AboutBox> boxAlive(box);
    box->show();
    QTest::keyClick(box, Qt::Key_Escape);
    // Lets any close that Escape posted run before checking that the box is still open.
    QCoreApplication::processEvents();
    ASSERT_FALSE(boxAlive.isNull());
    EXPECT_TRUE(box->isVisible());
    QTest::keyClick(box, Qt::Key_Return);
    // Runs pending deferred deletions so that a close on Return has deleted the box by the next
    // check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(boxAlive.isNull());
    // About again: a fresh window with the same title and version line.
    AboutBox *again = AboutBox::instance(kName, services);
    EXPECT_EQ(again->windowTitle(), kName);
    EXPECT_EQ(label(again, 1)->text(), QStringLiteral("Version " PROGRAM_VERSION));
}

TEST_F(AboutWindows, CreditsOpensAboveTheAboutWindowAndOkClosesIt)
{
    AboutBox *box = AboutBox::instance(kName, services);
    box->show();
    button(box, "CreditsBTN")->click();
    // The credits window is reached through its own accessor, not through the about box.
    CreditsWindow *credits = CreditsWindow::instance();
    QPointer<CreditsWindow> creditsAlive(credits);
    EXPECT_TRUE(credits->isVisible());
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(credits->windowTitle(), QStringLiteral("Credits"));
#if !defined(EDITION_JE902)
    EXPECT_EQ(credits->size(), QSize(398, 363));
    EXPECT_EQ(inWindow(creditsOk(credits)), QRect(298, 323, 80, 20));
    EXPECT_EQ(inWindow(creditsText(credits)), QRect(20, 16, 358, 295));
    EXPECT_TRUE(creditsText(credits)->text().startsWith(QStringLiteral("Software Engineering\n")));
    // The dictionary data and its licence are acknowledged under the credits.
    EXPECT_TRUE(creditsText(credits)->text().endsWith(Locales::kAboutBoxWDCopryrightTEXT()));
    EXPECT_TRUE(creditsText(credits)->text().contains(QStringLiteral("GNU GPL")));
#endif
    EXPECT_TRUE(creditsOk(credits)->isDefault());
    // Escape leaves the credits open; only Return, which presses the default OK, closes them.
    QTest::keyClick(credits, Qt::Key_Escape);
    EXPECT_TRUE(credits->isVisible());
    QTest::keyClick(credits, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(creditsAlive.isNull());
    // Closing the credits leaves the about window underneath open.
    EXPECT_TRUE(box->isVisible());
}

TEST_F(AboutWindows, JapaneseEnglishCreditsAreFiftyPixelsShorter)
{
    CreditsWindow *credits = CreditsWindow::instance();
    // Switching an existing window to this layout makes the window and text 50 pixels shorter (363
    // to 313, 295 to 245) and moves OK 50 up (323 to 273).
    credits->useJapaneseEnglishLayout();
    EXPECT_EQ(credits->size(), QSize(398, 313));
    EXPECT_EQ(inWindow(creditsText(credits)), QRect(20, 16, 358, 245));
    EXPECT_EQ(inWindow(creditsOk(credits)), QRect(298, 273, 80, 20));
    EXPECT_TRUE(creditsText(credits)->text().contains(QStringLiteral("Software Design\n")));
    EXPECT_FALSE(creditsText(credits)->text().contains(QStringLiteral("Quality Engineering")));
}

// The about windows keep their white page under a dark desktop theme, and
// their text black or grey on it: switched to the theme's palette while
// they show, and made under it, each text reads at 4.5:1 or more or, where
// it reads at less under the default palette too, as well as there.
TEST_F(AboutWindows, EveryTextReadsUnderADarkDesktopTheme)
{
    // Each entry opens one kind of window, so the same readability checks run on all three.
    const struct {
        const char *name;
        std::function<QWidget *()> open;
    } windows[] = {
        {"about", [this] { return AboutBox::instance(kName, services); }},
        {"tall about",
         [this] { return AboutBoxNOBrindlet::instance(QStringLiteral("Japanese-English Dictionary"), services); }},
        {"credits", [] { return CreditsWindow::instance(); }},
    };
    for (const auto &w : windows) {
        SCOPED_TRACE(w.name);
        QWidget *window = w.open();
        window->show();
        // The readings under the default palette are the baseline for texts that already read
        // below 4.5:1.
        const QList<testsupport::TextReading> light = testsupport::textReadings(window);
        {
            // The dark theme lasts only for this block, so it is switched on while the window is
            // already showing.
            const testsupport::DarkDesktop dark;
            testsupport::expectReadableInTheDark(light, testsupport::textReadings(window));
        }
        // Deleted so that the next open builds a new window instead of returning this one.
        delete window;
        // This theme lasts to the end of the iteration, so the window opened next is made under
        // it.
        const testsupport::DarkDesktop dark;
        window = w.open();
        window->show();
        testsupport::expectReadableInTheDark(light, testsupport::textReadings(window));
        delete window;
    }
}

TEST_F(AboutWindows, AMissingPictureLeavesThePlainGround)
{
    // A directory with no data makes the picture load fail. Releasing the resource items first
    // drops pictures cached by earlier tests, and releasing them again at the end makes later
    // tests load from the real directory.
    platform::setDataDirectory(QStringLiteral("/nonexistent"));
    ResourceItems::releaseResourceItems();
    AboutBox *box = AboutBox::instance(kName, services);
    box->show();
    EXPECT_TRUE(picture(box)->backdrop()->isNull());
    EXPECT_FALSE(picture(box)->grab().isNull());   // paints without a picture
    delete box;
    ResourceItems::releaseResourceItems();
}

TEST_F(AboutWindows, SplashShowsTheEditionPictureAndClosesAtTheFirstTick)
{
    EISplashScreenWD *splash = EISplashScreenWD::instance();
    QPointer<EISplashScreenWD> splashAlive(splash);
    // The splash is frameless, and its canvas fills it exactly at 495x219 from the origin.
    EXPECT_EQ(splash->size(), QSize(495, 219));
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    // A count of 1 with a 1000 ms timer means the splash closes at the first tick.
    EXPECT_EQ(splash->theCountDownNumber, 1);
    EXPECT_EQ(splashTimer(splash)->interval(), 1000);
    EXPECT_TRUE(splashTimer(splash)->isActive());
    EXPECT_EQ(inWindow(splashCanvas(splash)), QRect(0, 0, 495, 219));
#if defined(EDITION_EG902)
    EXPECT_EQ(splashCanvas(splash)->backdrop().get(), ResourceItems::SplashScreen_deu().get());
#elif defined(EDITION_JE902)
    EXPECT_EQ(splashCanvas(splash)->backdrop().get(), ResourceItems::SplashScreen_ita().get());
#endif
    EXPECT_EQ(EISplashScreenWD::instance(), splash);

    services.execModal(splash);   // as the start-up shows it
    // The splash's name in modalRuns shows it ran as a modal window.
    EXPECT_EQ(services.modalRuns, QStringList{QStringLiteral("EISplashScreenWD")});
    EXPECT_TRUE(splash->isVisible());
    // Closes by itself, without any user action.
    QSignalSpy destroyed(splash, &QObject::destroyed);
    // Waits up to 5 s, well beyond the 1000 ms tick; the spy's wait spins the event loop so the
    // timer and the deferred deletion can run.
    EXPECT_TRUE(destroyed.wait(5000));
    EXPECT_TRUE(splashAlive.isNull());
}

TEST_F(AboutWindows, ACountOfNClosesAtTheNthTick)
{
    EISplashScreenWD *splash = EISplashScreenWD::instance();
    QPointer<EISplashScreenWD> splashAlive(splash);
    // With the real timer stopped, only the direct calls below tick, so the count is exact.
    splashTimer(splash)->stop();
    splash->theCountDownNumber = 3;
    // From 3, two ticks leave 1 with the window alive; the third tick closes it.
    splash->Timer1_Action();
    splash->Timer1_Action();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(splashAlive.isNull());
    EXPECT_EQ(splash->theCountDownNumber, 1);
    splash->Timer1_Action();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splashAlive.isNull());
}

} // namespace
