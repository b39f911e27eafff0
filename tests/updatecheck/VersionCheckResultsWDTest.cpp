/*
 * Tests the update window that the version check opens. Each test builds one window through the
 * fixture, which runs it through the fixture's services so the test can go on while it shows. The
 * tests then check the window's texts, size, flags, keys, buttons and icon timer against what
 * those services record: modalRuns names each window run and urls collects each address Download
 * opens. A button press is expected to emit finished once and then let the window delete itself
 * once events are processed. The last test picks the interface language through a language file in
 * a temporary data directory and resets both afterwards.
 */
#include "UpdateCheckFixture.h"
#include "UpdateWindowControls.h"

#include "platform/core/DataDirectory.h"
#include "resources/LocalizedTexts.h"
#include "resources/ResourceItems.h"
#include "support/DarkDesktop.h"
#include "updatecheck/VersionCheckResultsWD.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

using updatewindow::Icon;

// Default address handed to open(); the Return test compares the opened address against it.
const QString kUrl = QStringLiteral("https://dictionary.example.org/download");

// One update window, shown the way the checks show it.
struct UpdateWindow : updtest::UpdateCheckTest {
    // Guarded pointer that turns null once the window deletes itself on closing, so TearDown and
    // press can tell whether a window is still there.
    QPointer<VersionCheckResultsWD> window;

    // Builds a window from an address, title and text, remembers it in window and runs it the way
    // the checks do; the defaults serve tests that only look at buttons, layout or keys.
    VersionCheckResultsWD *open(const QString &url = kUrl,
                                const QString &title = QStringLiteral("Version 9.0.3 is out"),
                                const QString &text = QStringLiteral("Faster lookups."))
    {
        auto *w = new VersionCheckResultsWD(windowServices(), url, title, text);
        window = w;
        // The run returns with the window still open, since every test goes on to inspect or press
        // it; modalRuns gains one entry per call.
        services.execModal(w);
        return w;
    }

    void TearDown() override
    {
        // Deletes a window a test left open; a window that already closed and deleted itself
        // leaves the pointer null, and deleting null does nothing.
        delete window.data();
    }

    // Presses a button and lets the closed window go.
    void press(VersionCheckResultsWD *w, QPushButton *button)
    {
        // The spy must exist before the click to count the single finished signal the button
        // causes.
        QSignalSpy finished(w, &QDialog::finished);
        button->click();
        EXPECT_EQ(finished.size(), 1);
        // A short wait processes pending events, so the window's deletion on closing takes effect
        // before the pointer is checked.
        QTest::qWait(1);
        EXPECT_TRUE(window.isNull()) << "the window deletes itself when it closes";
    }
};

TEST_F(UpdateWindow, ShowsTheTitleAndTheTextWithPlainLineBreaks)
{
    // The title carries a lone \r and the text mixes \r\n, \n\r and lone \r breaks; the text field
    // shows each break as one \n, while the title label keeps its \r as given.
    VersionCheckResultsWD *w = open(kUrl, QStringLiteral("Version 9.0.3\ris out"), QStringLiteral("New:\r\n- faster\n\r- smaller\rEnd"));
    EXPECT_EQ(services.modalRuns, QStringList{"VersionCheckResultsWD"});
    EXPECT_TRUE(w->isModal());
    // 505 by 348 is the fixed size; the disable button's 138-pixel width is the English one,
    // compared with wider languages in the last test.
    EXPECT_EQ(w->size(), QSize(505, 348));
    EXPECT_EQ(w->windowTitle(), QString());
    EXPECT_EQ(updatecontrols::title(w)->text(), QStringLiteral("Version 9.0.3\ris out"));
    EXPECT_EQ(updatecontrols::text(w)->toPlainText(), QStringLiteral("New:\n- faster\n- smaller\nEnd"));
    EXPECT_TRUE(updatecontrols::text(w)->isReadOnly());
    EXPECT_EQ(updatecontrols::downloadButton(w)->text(), QStringLiteral("Download"));
    EXPECT_EQ(updatecontrols::laterButton(w)->text(), QStringLiteral("Later"));
    EXPECT_EQ(updatecontrols::disableButton(w)->text(), QStringLiteral("Disable Checking"));
    EXPECT_EQ(updatecontrols::disableButton(w)->geometry(), QRect(20, 306, 138, 20));
    // Download being the default button is why Return accepts the window and opens the address.
    EXPECT_TRUE(updatecontrols::downloadButton(w)->isDefault());
}

// The window keeps its white page under a dark desktop theme, and its
// title black on it: switched to the theme's palette while it shows, and
// made under it, each text reads at 4.5:1 or more.
TEST_F(UpdateWindow, EveryTextReadsUnderADarkDesktopTheme)
{
    // Readings of a window made under the default palette serve as the reference for both dark
    // checks.
    const QList<testsupport::TextReading> light = testsupport::textReadings(open());
    {
        // The theme ends with this scope, before the first window is deleted and a second one is
        // made under a fresh theme.
        const testsupport::DarkDesktop dark;
        testsupport::expectReadableInTheDark(light, testsupport::textReadings(window));
    }
    delete window.data();
    const testsupport::DarkDesktop dark;
    testsupport::expectReadableInTheDark(light, testsupport::textReadings(open()));
}

// A fixed size with a close box and a minimize box, and no maximize box:
// what the window asks of the desktop's window manager.
TEST_F(UpdateWindow, HasOnlyCloseAndMinimizeBoxes)
{
    VersionCheckResultsWD *w = open();
    EXPECT_EQ(w->minimumSize(), QSize(505, 348));
    EXPECT_EQ(w->maximumSize(), QSize(505, 348));
    // Checks the widget's requested flags and, once a native window exists, the flags that window
    // carries.
    QList<Qt::WindowFlags> asked = {w->windowFlags()};
    if (w->windowHandle())
        asked << w->windowHandle()->flags();
    for (const Qt::WindowFlags flags : asked) {
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowFullscreenButtonHint));
    }
}

TEST_F(UpdateWindow, DownloadOpensOnlyAWebAddress)
{
    struct Case {
        const char *url;
        bool opened;
    };
    // Only the http and https addresses reach the url list; the file address, the script address
    // and the empty string open nothing, though each press still closes the window.
    const Case cases[] = {
        {"https://dictionary.example.org/download", true},
        {"http://dictionary.example.org/dl/eg903.dmg", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(document.cookie)", false},
        {"", false},
    };
    for (const Case &c : cases) {
        // Cleared for each case so that one window's press is judged alone.
        services.urls.clear();
        VersionCheckResultsWD *w = open(QString::fromLatin1(c.url));
        press(w, updatecontrols::downloadButton(w));
        if (c.opened) {
            ASSERT_EQ(services.urls.size(), 1) << c.url;
            EXPECT_EQ(services.urls[0], QUrl(QString::fromLatin1(c.url)));
        } else {
            EXPECT_TRUE(services.urls.isEmpty()) << c.url;
        }
    }
}

TEST_F(UpdateWindow, LaterClosesAndOpensNothing)
{
    VersionCheckResultsWD *w = open();
    // The disable spy shows that Later does not ask to turn checking off.
    QSignalSpy disable(w, &VersionCheckResultsWD::disableCheckingRequested);
    press(w, updatecontrols::laterButton(w));
    EXPECT_TRUE(services.urls.isEmpty());
    EXPECT_TRUE(disable.isEmpty());
}

TEST_F(UpdateWindow, ReturnDownloadsAndEscapeMeansLater)
{
    VersionCheckResultsWD *w = open();
    QSignalSpy finished(w, &QDialog::finished);
    // Return presses the default Download button: finished carries Accepted and the default
    // address is opened once.
    QTest::keyClick(w, Qt::Key_Return);
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0][0].toInt(), int(QDialog::Accepted));
    EXPECT_EQ(services.urls, QList<QUrl>{QUrl(kUrl)});
    // Lets the first window's deletion run before the second window opens.
    QTest::qWait(1);

    VersionCheckResultsWD *later = open();
    QSignalSpy rejected(later, &QDialog::rejected);
    // Escape rejects the window the way Later does; the address count staying at 1 shows nothing
    // more was opened.
    QTest::keyClick(later, Qt::Key_Escape);
    EXPECT_EQ(rejected.size(), 1);
    EXPECT_EQ(services.urls.size(), 1);
}

TEST_F(UpdateWindow, DisableCheckingAsksForThePreferencesAndCloses)
{
    VersionCheckResultsWD *w = open();
    QSignalSpy disable(w, &VersionCheckResultsWD::disableCheckingRequested);
    // Disable Checking emits its request once and closes; switching the checks off is left to
    // whoever receives the signal.
    press(w, updatecontrols::disableButton(w));
    EXPECT_EQ(disable.size(), 1);
    EXPECT_TRUE(services.urls.isEmpty());
}

TEST_F(UpdateWindow, TheIconShowsTheUpdatePicturesInTurnAndLeavesTheSharedIconAlone)
{
    // The picture comes from the shared resources; a copy of its pixels proves that opening the
    // window does not draw the mask into it.
    const ResourceItems::Picture shared = ResourceItems::Icona_Italiano();
    ASSERT_FALSE(shared->isNull());
    const QImage before = shared->copy();
    VersionCheckResultsWD *w = open();
    EXPECT_EQ(*shared, before) << "the mask is drawn into a copy";
    EXPECT_EQ(w->icon(), Icon::Application);
    ASSERT_FALSE(updatecontrols::icon(w)->pixmap().isNull());
    // The English-Italian application icon in the shape of its mask, in
    // every edition.
    EXPECT_EQ(updatecontrols::icon(w)->pixmap().toImage(),
              QPixmap::fromImage(ResourceItems::maskedCopy(shared, ResourceItems::AppIconMask())).toImage());

    // A repeating 2.5-second timer is running from the moment the window opens.
    EXPECT_EQ(updatecontrols::iconTimer(w)->interval(), 2500);
    EXPECT_FALSE(updatecontrols::iconTimer(w)->isSingleShot());
    EXPECT_TRUE(updatecontrols::iconTimer(w)->isActive());

    // The timer's ticks, driven here instead of waiting for them.
    QList<Icon> shown;
    // Each tick changes the picture: after the application picture the two update pictures
    // alternate, starting with Update1, so five ticks give 1, 2, 1, 2, 1 and the label ends on
    // UpdateIcon1.
    for (int tick = 0; tick < 5; ++tick) {
        updatecontrols::tick(w);
        shown << w->icon();
    }
    EXPECT_EQ(shown, (QList<Icon>{Icon::Update1, Icon::Update2, Icon::Update1, Icon::Update2, Icon::Update1}));
    EXPECT_EQ(updatecontrols::icon(w)->pixmap().toImage(),
              QPixmap::fromImage(*ResourceItems::UpdateIcon1()).toImage());
    EXPECT_EQ(*shared, before);
}

// The interface language comes from a language file of the data directory.
TEST_F(UpdateWindow, TheDisableButtonIsWiderInGermanAndSpanish)
{
    // The locales folder's zz.txt is rewritten for each case and chosen as the interface language,
    // so its kLangCurrent line decides which texts the window uses.
    QTemporaryDir data;
    QDir(data.path()).mkpath(QStringLiteral("locales"));
    platform::setDataDirectory(data.path());
    struct Case {
        const char *language;
        int width;
    };
    // German and Spanish widen the disable button from 138 to 216 pixels at the same place;
    // Italian and English keep the narrow width.
    const Case cases[] = {{"German", 216}, {"Spanish", 216}, {"Italian", 138}, {"English", 138}};
    for (const Case &c : cases) {
        QFile file(data.filePath(QStringLiteral("locales/zz.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("Locales.kLangCurrent = \"") + c.language + "\"\n");
        file.close();
        resources::setInterfaceLanguage(QStringLiteral("zz"));
        resources::reloadLocalizedTexts();
        VersionCheckResultsWD *w = open();
        EXPECT_EQ(updatecontrols::disableButton(w)->geometry(), QRect(20, 306, c.width, 20)) << c.language;
        // Deleted directly because no button closes it; the guarded pointer then reads null for
        // TearDown.
        delete w;
    }
    // Resets the language and data directory set above and reloads the texts, so later tests do
    // not inherit this test's language.
    resources::setInterfaceLanguage(QString());
    resources::reloadLocalizedTexts();
    platform::setDataDirectory(QString());
}

} // namespace
