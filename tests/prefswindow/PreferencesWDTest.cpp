/*
 * Drives the preferences window through its controls against a store kept in a temporary
 * directory, a fake speech engine, recording system services and recorded callbacks of the
 * application, and checks both what the window shows and what it stores. PreferencesTest builds
 * these pieces in member order, opens the single window through PreferencesWD::instance and
 * deletes it and any update window after each test. A close only schedules deletion, so gone()
 * must run after each close before the next open. UpdatePage adds a loopback server and the update
 * reporter, so Check Now, the update window and its Disable Checking run end to end.
 */
#include "prefs/PrefKeys.h"
#include "prefs/Settings.h"
#include "prefs/TarvexPrefs.h"
#include "prefswindow/PreferencesChoices.h"
#include "prefswindow/PreferencesControls.h"
#include "prefswindow/PreferencesWD.h"
#include "resources/AppTypeConst.h"
#include "resources/Locales.h"
#include "platform/FullFilesystem.h"
#include "support/DarkDesktop.h"
#include "support/FakeSpeech.h"
#include "support/LoopbackServer.h"
#include "support/OpenWindow.h"
#include "support/PictureContrast.h"
#include "support/RecordingServices.h"
#include "support/VersionsFileSample.h"
#include "updatecheck/UpdateCheckReporter.h"
#include "updatecheck/UpdateChecker.h"
#include "updatecheck/UpdateWindowControls.h"
#include "updatecheck/VersionCheckResultsWD.h"
#include "windowbase/ChasingArrows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

using testsupport::LoopbackServer;
using testsupport::SpeechLog;
using namespace prefcontrols;

namespace {

// Upper bound in milliseconds for each wait on asynchronous work (network replies, speech
// failures); a passing test returns as soon as its condition holds.
constexpr int kWaitMs = 20000;

QString key(const char *name)
{
    // PrefKeys names are C strings; the store and the controls take QString keys.
    return QString::fromLatin1(name);
}

QStringList rows(const QComboBox *popup)
{
    QStringList list;
    // Collects every item's text in row order, so a test can compare whole lists and look up a row
    // by its text with indexOf.
    for (int i = 0; i < popup->count(); ++i)
        list << popup->itemText(i);
    return list;
}

QStringList rows(const QListWidget *list)
{
    // Same as the popup version, for the voices list.
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// The update window that is open, or nullptr.
VersionCheckResultsWD *openUpdateWindow()
{
    // Used both to wait for an update window to appear and, in TearDown, to delete every one left
    // open.
    return testsupport::openWindow<VersionCheckResultsWD>();
}

// The preferences window made as the application makes it, over a store of
// its own, with a fake speech engine of three voices (or none), a list of
// installed fonts, recording system services and the application's side
// (the main window's speech rate, the timer) recorded and the application's
// update check.
struct PreferencesTest : ::testing::Test {
    testsupport::RecordingServices services;
    QTemporaryDir dir;
    // Members are built in declaration order: dir must come before store, whose file lies in it,
    // and settings and edition before updateCheck, which takes both.
    TarvexPrefs store{dir.filePath(QStringLiteral("Preferences_02")), key(PrefKeys::kVersionName)};
    // One screen of 1280 by 1024 pixels, so window placement does not depend on the machine's
    // screens.
    Settings settings{[] { return QList<QRect>{QRect(0, 0, 1280, 1024)}; }};
    AppTypeConst edition;
    SpeechLog speech;
    // Held by pointer so a case can replace the engine or set it to null; windowServices() reads
    // it at each open, so the change holds from the next open on.
    std::unique_ptr<testsupport::FakeSpeech> synthesizer =
        std::make_unique<testsupport::FakeSpeech>(&speech, QStringList{"Anna", "Bruno", "Carla"});
    // The rate of the main window's channel; none: the main window has no
    // channel.
    std::optional<double> channelRate = 180.0;
    QStringList fonts{"Times", "Baskerville", "Arial", "Helvetica"};
    // One entry per setAutomaticChecks call, so an empty list means the timer was never touched.
    QList<bool> timerModes;   // each setAutomaticChecks call
    // Counts refreshAppearance calls made by the window.
    int appearanceRefreshes = 0;
    UpdateChecker updateCheck{settings, edition};

    void SetUp() override
    {
        // The store must be attached before the defaults are written through it.
        settings.attach(&store);
        // The first run's values.
        PrefKeys::setFirstRunDefaults(store, PrefKeys::SpeechDefaults{1, 180.0});
        // The status line's expected texts use this locale's short date and 24-hour time format;
        // TearDown restores the C locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void TearDown() override
    {
        // The window is a single instance; deleting it makes the next test's open() build a new
        // one.
        delete PreferencesWD::existing();
        // Each deletion removes one window, so the loop ends when none is left open.
        while (VersionCheckResultsWD *window = openUpdateWindow())
            delete window;
        QLocale::setDefault(QLocale::c());
    }

    // The callbacks capture this and read the fields at call time, so a test may change
    // channelRate or fonts after open() and the window sees the new value at its next call.
    PreferencesServices preferences()
    {
        PreferencesServices p;
        p.speechRate = [this] { return channelRate; };
        // Records each request instead of arming a real timer.
        p.setAutomaticChecks = [this](bool on) { timerModes << on; };
        p.refreshAppearance = [this] { ++appearanceRefreshes; };
        p.installedFonts = [this] { return fonts; };
        p.updateCheck = &updateCheck;
        return p;
    }

    WindowServices windowServices()
    {
        // Built anew at each open, so a replaced or null synthesizer takes effect.
        WindowServices s(settings, services);
        s.edition = &edition;
        s.speech = synthesizer.get();
        return s;
    }

    // Returns the open window when there is one, with its unsaved choices, instead of making a new
    // one.
    PreferencesWD *open() { return PreferencesWD::instance(windowServices(), preferences()); }

    // Waits until the closed window is gone.
    static bool gone()
    {
        // Closing the window deletes it later; running the posted deferred deletes makes the
        // deletion happen now, so existing() turns null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return PreferencesWD::existing() == nullptr;
    }

    static QStringList pushed(const PreferencesWD *w)
    {
        QStringList names;
        // Lists the object names of the checked page buttons; exactly one name is expected when
        // the toolbar acts as a group.
        for (const QAction *item : pageButtons(w))
            if (item->isChecked())
                names << item->objectName();
        return names;
    }

    // Triggering the action runs the same path as a user's click on the toolbar button.
    void clickPage(PreferencesWD *w, int page) { pageButton(w, page)->trigger(); }

    // Every key of the store with its value, to compare a store before and
    // after.
    QStringList snapshot() const
    {
        // Each entry reads name=index:value, where index is the variant's alternative, or
        // name=missing; a change of a value's type therefore shows as a change even when its text
        // stays the same.
        QStringList values;
        for (const char *name : {PrefKeys::kAutoCheckForUpdates, PrefKeys::kVOICEindex, PrefKeys::kVOICErate,
                                 PrefKeys::kMainWDTextFont, PrefKeys::kMainWDTextSize, PrefKeys::kLastPanel,
                                 PrefKeys::kLastUpdateCheck}) {
            const auto value = store.getVariantValue(key(name));
            values << key(name) + QLatin1Char('=')
                    + (value ? QString::number(value->index()) + QLatin1Char(':') + store.getStrValue(key(name))
                             : QStringLiteral("missing"));
        }
        return values;
    }
};

// --- The frame -----------------------------------------------------------------

TEST_F(PreferencesTest, OpensOnTheStoredPageWithItsButtonPushed)
{
    // lastPanel is the stored page; page and button are the page and the pushed button expected at
    // opening.
    struct Case { const char *name; std::optional<int> lastPanel; int page; const char *button; };
    const Case cases[] = {
        {"General", 0, 0, "General"},
        {"Speech", 1, 1, "Speech"},
        {"Update", 2, 2, "Update"},
        {"missing", std::nullopt, 0, "General"},
        {"outside the pages", 7, 0, "General"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The value is set or removed before each open, since the window reads it only when made.
        if (c.lastPanel)
            store.setValue(key(PrefKeys::kLastPanel), *c.lastPanel);
        else
            store.removeValue(key(PrefKeys::kLastPanel));
        PreferencesWD *w = open();
        EXPECT_EQ(w->page(), c.page);
        EXPECT_EQ(pages(w)->currentIndex(), c.page);
        EXPECT_EQ(pushed(w), QStringList{QString::fromLatin1(c.button)});
        cancelButton(w)->click();
        // The next case must start with no window, or open() would return this one unchanged.
        ASSERT_TRUE(gone());
    }
}

TEST_F(PreferencesTest, TitleToolbarAndButtons)
{
    PreferencesWD *w = open();
    // The edition's name is put into the title, so no placeholder such as %a may remain in it.
    EXPECT_EQ(w->windowTitle(), edition.ApplicationName + QStringLiteral(" Preferences"));
    EXPECT_FALSE(w->windowTitle().contains(QStringLiteral("%a")));
    QStringList captions;
    for (const QAction *item : pageButtons(w)) {
        captions << item->text();
        EXPECT_TRUE(item->isCheckable());
        // The object name is printed so a failure tells which button has no picture.
        EXPECT_FALSE(item->icon().isNull()) << item->objectName().toStdString();
    }
    // Captions differ from object names: the third reads Updates.
    EXPECT_EQ(captions, (QStringList{"General", "Speech", "Updates"}));
    EXPECT_EQ(okButton(w)->text(), QStringLiteral("OK"));
    EXPECT_TRUE(okButton(w)->isDefault());
    EXPECT_EQ(cancelButton(w)->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(restoreButton(w)->text(), QStringLiteral("Restore Initial Settings"));
    // The frame's layout is fixed; these rectangles pin it so a change of layout is seen.
    EXPECT_EQ(restoreButton(w)->geometry(), QRect(20, 273, 190, 20));
    EXPECT_EQ(pages(w)->geometry(), QRect(0, 0, 642, 250));
    EXPECT_EQ(pages(w)->parentWidget()->size(), QSize(643, 313));
}

TEST_F(PreferencesTest, ToolbarClicksShowTheirPages)
{
    PreferencesWD *w = open();
    clickPage(w, preferences::Speech);
    EXPECT_EQ(w->page(), 1);
    EXPECT_EQ(pushed(w), QStringList{"Speech"});
    // A second click on the pushed button keeps the page and leaves the button pushed instead of
    // releasing it.
    clickPage(w, preferences::Speech);
    EXPECT_EQ(w->page(), 1);
    EXPECT_EQ(pushed(w), QStringList{"Speech"});
    clickPage(w, preferences::Update);
    EXPECT_EQ(w->page(), 2);
    EXPECT_EQ(pushed(w), QStringList{"Update"});
    // isVisibleTo asks whether the control would show once the window shows, so the test needs no
    // shown window.
    EXPECT_TRUE(checkButton(w)->isVisibleTo(w));
    EXPECT_FALSE(fontsPopup(w)->isVisibleTo(w));
}

TEST_F(PreferencesTest, CancelAfterChangesStoresNothing)
{
    const QStringList before = snapshot();
    PreferencesWD *w = open();
    // Choices are made on every page, so the snapshot would show any one of them stored early.
    fontsPopup(w)->setCurrentIndex(rows(fontsPopup(w)).indexOf("Times"));
    // Row 8 of the size popup differs from the stored size.
    sizePopup(w)->setCurrentIndex(8);
    clickPage(w, preferences::Speech);
    voicesList(w)->setCurrentRow(2);
    speedSlider(w)->setValue(300);
    clickPage(w, preferences::Update);
    allowCheck(w)->setChecked(false);
    restoreButton(w)->click();   // checks the box again; the timer waits for OK
    cancelButton(w)->click();
    ASSERT_TRUE(gone());
    EXPECT_EQ(snapshot(), before);
    // Neither the unchecked box nor Restore may reach the timer before OK.
    EXPECT_TRUE(timerModes.isEmpty()) << "Restore then Cancel leaves the timer as it was";

    // The next opening starts from the store again.
    w = open();
    EXPECT_EQ(w->page(), 0);
    // The first-run font is selected again, not the unsaved choice.
    EXPECT_EQ(fontsPopup(w)->currentText(), QStringLiteral("Baskerville"));
}

TEST_F(PreferencesTest, ASecondOpeningReturnsTheOpenWindowWithTheUnsavedChoices)
{
    PreferencesWD *w = open();
    fontsPopup(w)->setCurrentIndex(rows(fontsPopup(w)).indexOf("Arial"));
    // Row 0 of the size popup is 8.
    sizePopup(w)->setCurrentIndex(0);
    clickPage(w, preferences::Speech);
    voicesList(w)->setCurrentRow(2);
    speedSlider(w)->setValue(42);

    // The same pointer comes back: instance() hands out the open window.
    EXPECT_EQ(open(), w);
    // The page stays where the user left it, while a fresh window would open on the stored page 0.
    EXPECT_EQ(w->page(), 1) << "not opened again on the stored page";
    EXPECT_EQ(fontsPopup(w)->currentText(), QStringLiteral("Arial"));
    EXPECT_EQ(sizePopup(w)->currentText(), QStringLiteral("8"));
    EXPECT_EQ(voicesList(w)->currentRow(), 2);
    EXPECT_EQ(speedSlider(w)->value(), 42);
}

// Another window (the update window's Disable Checking) shows the
// preferences on the Update page: the pushed button is Update's, whether the
// window was open or not.
TEST_F(PreferencesTest, ShowPageShowsThePageWithItsButtonPushed)
{
    PreferencesWD *w = open();
    // showPage shows the window as well as switching to the page.
    w->showPage(preferences::Update);
    EXPECT_TRUE(w->isVisible());
    // The window is shown without being modal.
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->page(), 2);
    EXPECT_EQ(pushed(w), QStringList{"Update"});
    cancelButton(w)->click();
    ASSERT_TRUE(gone());

    // The same call on a window made by this open().
    open()->showPage(preferences::Update);
    EXPECT_EQ(PreferencesWD::existing()->page(), 2);
    EXPECT_EQ(pushed(PreferencesWD::existing()), QStringList{"Update"});
}

// Every page's texts, the font preview among them, under a dark desktop
// theme: switched to its palette while the window shows, and made under it,
// each reads at 4.5:1 or more or, where it reads at less under the default
// palette too, as well as there.
TEST_F(PreferencesTest, EveryTextReadsUnderADarkDesktopTheme)
{
    // A font stored in the fonts list, so the preview shows a real family.
    store.setValue(key(PrefKeys::kMainWDTextFont), QStringLiteral("Times"));
    constexpr int kPages = 3;
    const auto readPages = [this](PreferencesWD *w) {
        QList<QList<testsupport::TextReading>> pages;
        for (int page = 0; page < kPages; ++page) {
            // Each page is shown before it is read, so every page's texts are measured while they
            // show.
            clickPage(w, page);
            pages.append(testsupport::textReadings(w));
        }
        return pages;
    };
    const auto expectReadable = [](const QList<QList<testsupport::TextReading>> &light,
                                   const QList<QList<testsupport::TextReading>> &dark) {
        // Both readings must hold the same pages for the pairs to compare.
        ASSERT_EQ(light.size(), dark.size());
        for (qsizetype page = 0; page < light.size(); ++page) {
            SCOPED_TRACE(page);
            testsupport::expectReadableInTheDark(light.at(page), dark.at(page));
        }
    };
    PreferencesWD *w = open();
    const QList<QList<testsupport::TextReading>> light = readPages(w);
    {
        // The dark theme lasts for this block only: the window made under the default palette is
        // read while switched to the dark one.
        const testsupport::DarkDesktop dark;
        expectReadable(light, readPages(w));
    }
    cancelButton(w)->click();
    ASSERT_TRUE(gone());
    // This time the window is made while the dark theme is in force.
    const testsupport::DarkDesktop dark;
    expectReadable(light, readPages(open()));
}

// Under a dark desktop theme's palette, switched to while the window shows
// and in a window made under it, the pictures of the page buttons stand out
// of the dark toolbar at 3:1 or more all round their edge, disabled no less
// than under the default palette; back under the default palette they are
// what they were. Under the default palette they are drawn as they always
// were, pixel for pixel (the digests of this renderer's drawings).
TEST_F(PreferencesTest, PageButtonPicturesStandOutUnderADarkDesktopTheme)
{
    // Held for the whole test, before the window is opened.
    const testsupport::BuiltPictures pictures;
    PreferencesWD *w = open();
    QStringList digests;
    // Each entry pairs a button's object name with the digest of its icon, in page order.
    for (const QAction *button : pageButtons(w))
        digests << button->objectName() + QLatin1Char(' ') + testsupport::iconDigest(button->icon());
    EXPECT_EQ(digests, (QStringList{"General 4977336dbf5ce4e7", "Speech 5ab5fe7a5f208977", "Update f8339bb3af57fab0"}));
    const QList<testsupport::IconReading> light = testsupport::iconReadings(pageButtons(w));
    {
        const testsupport::DarkDesktop dark;
        testsupport::expectPicturesStandOutInTheDark(light, testsupport::iconReadings(pageButtons(w)));
    }
    // Read again after the dark block ends, to compare with the first reading.
    const QList<testsupport::IconReading> again = testsupport::iconReadings(pageButtons(w));
    for (qsizetype i = 0; i < light.size(); ++i)
        EXPECT_EQ(again.at(i).enabledImage, light.at(i).enabledImage) << light.at(i).where.toStdString();
    cancelButton(w)->click();
    ASSERT_TRUE(gone());
    const testsupport::DarkDesktop dark;
    // The pictures of a window made under the dark theme must stand out as well.
    testsupport::expectPicturesStandOutInTheDark(light, testsupport::iconReadings(pageButtons(open())));
}

// --- OK ------------------------------------------------------------------------

struct OkCase {
    // Each field below is one variation of the same OK run.
    const char *name;
    bool speech = true;          // a speech engine with three voices
    // When false, the window opens on Speech, so the General page is never shown and its popups
    // are never filled.
    bool showGeneral = true;     // the General page shown in this window
    // The voices-list row chosen before OK; -1 leaves no row selected.
    int voiceRow = 2;            // -1: no voice selected
    // The stored voice, counted from 1, written before opening.
    int storedVoice = 1;
};


TEST_F(PreferencesTest, OkStoresTheKeyTable)
{
    const OkCase cases[] = {
        {"every page", true, true, 2, 1},
        {"General page never shown", true, false, 2, 1},
        {"no speech engine", false, true, -1, 2},
        {"no voice selected", true, true, -1, 2},   // the stored voice's row unselected
        {"stored voice beyond the voices", true, true, -1, 5},
    };
    for (const OkCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The defaults are written again for each case, so one case's OK does not carry into the
        // next.
        PrefKeys::setFirstRunDefaults(store, PrefKeys::SpeechDefaults{c.storedVoice, 180.0});
        // Page 1 (Speech) keeps the General page unshown.
        store.setValue(key(PrefKeys::kLastPanel), c.showGeneral ? 0 : 1);
        // 11 has no row in the size popup, so the popup shows no size.
        store.setValue(key(PrefKeys::kMainWDTextSize), 11);   // no row of the size popup
        // The previous engine is deleted here; the window of the previous case is already gone.
        synthesizer = c.speech ? std::make_unique<testsupport::FakeSpeech>(&speech, QStringList{"Anna", "Bruno", "Carla"})
                               : nullptr;
        // Without an engine the main window has no channel either.
        channelRate = c.speech ? std::optional<double>(180.0) : std::nullopt;
        timerModes.clear();
        PreferencesWD *w = open();
        if (c.voiceRow >= 0)
            voicesList(w)->setCurrentRow(c.voiceRow);
        else
            voicesList(w)->clearSelection();
        // Try needs a selected voice.
        EXPECT_EQ(tryButton(w)->isEnabled(), c.voiceRow >= 0);
        // With no engine the slider still moves, but the rate must not be stored.
        speedSlider(w)->setValue(250);
        if (c.showGeneral)
            fontsPopup(w)->setCurrentIndex(rows(fontsPopup(w)).indexOf("Helvetica"));
        clickPage(w, preferences::Update);
        // OK is pressed on the Update page, so that page is stored as the last one.
        allowCheck(w)->setChecked(false);
        okButton(w)->click();
        ASSERT_TRUE(gone());

        EXPECT_FALSE(store.getBoolValue(key(PrefKeys::kAutoCheckForUpdates)));
        // OK passes the box's state to the timer exactly once.
        EXPECT_EQ(timerModes, QList<bool>{false});
        // Rows count from 0 and stored voices from 1: row 2 stores 3. With no row selected the
        // stored voice is kept, including 5, which lies beyond the voices.
        EXPECT_EQ(store.getIntValue(key(PrefKeys::kVOICEindex)), c.voiceRow >= 0 ? c.voiceRow + 1 : c.storedVoice);
        // The rate is stored only when there is an engine: 250 with one, the stored 180 without.
        EXPECT_DOUBLE_EQ(store.getDblValue(key(PrefKeys::kVOICErate)), c.speech ? 250.0 : 180.0);
        EXPECT_EQ(store.getStrValue(key(PrefKeys::kMainWDTextFont)),
                  c.showGeneral ? QStringLiteral("Helvetica") : QStringLiteral("Baskerville"));
        EXPECT_EQ(store.getIntValue(key(PrefKeys::kMainWDTextSize)), 11) << "a size without a row is kept";
        EXPECT_EQ(store.getIntValue(key(PrefKeys::kLastPanel)), 2);
        // Written to the file.
        TarvexPrefs reread(dir.filePath(QStringLiteral("Preferences_02")), key(PrefKeys::kVersionName));
        EXPECT_EQ(reread.getIntValue(key(PrefKeys::kLastPanel)), 2);
        EXPECT_FALSE(reread.getBoolValue(key(PrefKeys::kAutoCheckForUpdates)));
    }
}

TEST_F(PreferencesTest, OkOnTheSpeechPageReopensThere)
{
    PreferencesWD *w = open();
    clickPage(w, preferences::Speech);
    allowCheck(w)->setChecked(true);
    okButton(w)->click();
    ASSERT_TRUE(gone());
    EXPECT_EQ(store.getIntValue(key(PrefKeys::kLastPanel)), 1);
    EXPECT_EQ(timerModes, QList<bool>{true});
    EXPECT_EQ(open()->page(), 1);
}

// A file that cannot be written (here: the disk is full) is reported at
// OK, not first at the quit: a crash before the quit would lose the choice.
// The choice still holds for this run, and the quit tries again.
TEST_F(PreferencesTest, OkReportsAFileThatCannotBeWritten)
{
    const QString path = dir.filePath(QStringLiteral("Preferences_02"));
    // The file is written first so there is a known earlier content to compare with.
    ASSERT_TRUE(store.writeToFile().ok());
    // The file's bytes before the failing save, or empty if it cannot be read.
    const QByteArray before = [&] { QFile f(path); return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(); }();
    PreferencesWD *w = open();
    clickPage(w, preferences::Speech);
    // The click runs under fullfs's file size limit, so the save at OK cannot write the file.
    fullfs::withFileSizeLimit(4, [&] { okButton(w)->click(); return true; });
    ASSERT_TRUE(gone());
    // Exactly one alert, raised at OK.
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages.at(0).message, Locales::kErrorPrefNotSaved());
    // The explanation names the file that could not be written.
    EXPECT_TRUE(services.messages.at(0).explanation.contains(path)) << services.messages.at(0).explanation.toStdString();
    EXPECT_EQ(services.messages.at(0).icon, platform::MessageIcon(platform::AlertType::Stop)) << "a failure's icon";
    // The store in memory still holds the choice for this run.
    EXPECT_EQ(store.getIntValue(key(PrefKeys::kLastPanel)), 1);
    // Still marked changed, so the save at quit is tried again.
    EXPECT_TRUE(store.isChanged());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The failed write left the file as it was.
    EXPECT_EQ(f.readAll(), before);
    f.close();

    // Saved: nothing to report.
    services.messages.clear();
    // Without the limit, OK saves and clears the changed mark.
    okButton(open())->click();
    ASSERT_TRUE(gone());
    EXPECT_TRUE(services.messages.isEmpty());
    EXPECT_FALSE(store.isChanged());
}

// --- Restore ---------------------------------------------------------------------

TEST_F(PreferencesTest, RestoreResetsTheShownPage)
{
    struct Case { const char *name; bool baskerville; };
    for (const Case &c : {Case{"Baskerville installed", true}, Case{"Baskerville missing", false}}) {
        SCOPED_TRACE(c.name);
        // Each case runs with and without the default family installed.
        fonts = c.baskerville ? QStringList{"Times", "Baskerville", "Arial"} : QStringList{"Times", "Arial"};
        store.setValue(key(PrefKeys::kMainWDTextFont), QStringLiteral("Times"));
        // A stored size other than the default, so Restore visibly changes it.
        store.setValue(key(PrefKeys::kMainWDTextSize), 24);
        store.setValue(key(PrefKeys::kLastPanel), 0);
        appearanceRefreshes = 0;
        PreferencesWD *w = open();
        ASSERT_EQ(fontsPopup(w)->currentText(), QStringLiteral("Times"));
        restoreButton(w)->click();
        // Restore refreshes the application's appearance once.
        EXPECT_EQ(appearanceRefreshes, 1);
        // The default family is selected when installed; otherwise no font row is selected (-1).
        EXPECT_EQ(fontsPopup(w)->currentIndex(), c.baskerville ? rows(fontsPopup(w)).indexOf("Baskerville") : -1);
        EXPECT_EQ(sizePopup(w)->currentText(), QStringLiteral("16"));
        // The default size 16 is row 6 of the size popup.
        EXPECT_EQ(sizePopup(w)->currentIndex(), 6);
        // The preview follows the restored size.
        EXPECT_EQ(previewText(w)->font().pixelSize(), 16) << "the preview follows";
        // OK keeps the stored font when no font is selected.
        okButton(w)->click();
        ASSERT_TRUE(gone());
        EXPECT_EQ(store.getStrValue(key(PrefKeys::kMainWDTextFont)),
                  c.baskerville ? QStringLiteral("Baskerville") : QStringLiteral("Times"));
        EXPECT_EQ(store.getIntValue(key(PrefKeys::kMainWDTextSize)), 16);
    }

    // Speech: the first voice, shown first, and the rate 175.
    timerModes.clear();
    // A stored voice other than the first, so Restore visibly changes the selection.
    store.setValue(key(PrefKeys::kVOICEindex), 3);
    PreferencesWD *w = open();
    clickPage(w, preferences::Speech);
    speedSlider(w)->setValue(20);
    restoreButton(w)->click();
    EXPECT_EQ(voicesList(w)->currentRow(), 0);
    EXPECT_EQ(voicesList(w)->selectedItems().size(), 1);
    EXPECT_EQ(speedSlider(w)->value(), 175);
    // Restore resets the shown page and stays on it.
    EXPECT_EQ(w->page(), 1);

    // Update: the box checked; the timer follows only at OK.
    clickPage(w, preferences::Update);
    allowCheck(w)->setChecked(false);
    // On the Update page Restore checks the box again.
    restoreButton(w)->click();
    EXPECT_TRUE(allowCheck(w)->isChecked());
    // The timer is not told until OK.
    EXPECT_TRUE(timerModes.isEmpty());
    okButton(w)->click();
    EXPECT_EQ(timerModes, QList<bool>{true});
}

// --- General page -----------------------------------------------------------------

TEST_F(PreferencesTest, TheFontListIsSortedOnceAndFilledWhenThePageIsFirstShown)
{
    // The list is unsorted and holds a duplicate.
    fonts = {"b", "a", "Z", "a"};
    // The window opens on Speech, so General is first shown later.
    store.setValue(key(PrefKeys::kLastPanel), 1);
    PreferencesWD *w = open();
    EXPECT_EQ(fontsPopup(w)->count(), 0) << "not before the page is shown";
    clickPage(w, preferences::General);
    // Sorted with uppercase before lowercase, so Z precedes a, and the duplicate a is listed once.
    EXPECT_EQ(rows(fontsPopup(w)), (QStringList{"Z", "a", "b"}));
    // Back on the page later: neither refilled nor reselected.
    fontsPopup(w)->setCurrentIndex(2);
    // The installed fonts change; a second visit must not read them again.
    fonts = {"other"};
    clickPage(w, preferences::Speech);
    clickPage(w, preferences::General);
    EXPECT_EQ(rows(fontsPopup(w)), (QStringList{"Z", "a", "b"}));
    // The selection made on the first visit survives.
    EXPECT_EQ(fontsPopup(w)->currentText(), QStringLiteral("b"));
}

TEST_F(PreferencesTest, TheStoredFontAndSizeAreSelected)
{
    struct Case {
        const char *name;
        QStringList fonts;
        const char *storedFont;
        int storedSize;
        // An empty string means no row is selected.
        const char *font;   // the selected font; "" none
        const char *size;   // the selected size; "" none
    };
    const Case cases[] = {
        {"installed font", {"Arial", "Baskerville", "Times"}, "Times", 16, "Times", "16"},
        {"missing font, Baskerville installed", {"Arial", "Baskerville", "Times"}, "Gone", 16, "Baskerville", "16"},
        {"missing font, no Baskerville", {"Arial", "Times"}, "Gone", 16, "", "16"},
        {"size without a row", {"Arial", "Times"}, "Arial", 11, "Arial", ""},
        {"size 36", {"Arial"}, "Arial", 36, "Arial", "36"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fonts = c.fonts;
        store.setValue(key(PrefKeys::kMainWDTextFont), QString::fromUtf8(c.storedFont));
        store.setValue(key(PrefKeys::kMainWDTextSize), c.storedSize);
        PreferencesWD *w = open();
        EXPECT_EQ(fontsPopup(w)->currentText(), QString::fromUtf8(c.font));
        // The index is -1 exactly when no text is expected.
        EXPECT_EQ(fontsPopup(w)->currentIndex() == -1, *c.font == '\0');
        EXPECT_EQ(sizePopup(w)->currentText(), QString::fromUtf8(c.size));
        EXPECT_EQ(sizePopup(w)->currentIndex() == -1, *c.size == '\0');
        cancelButton(w)->click();
        ASSERT_TRUE(gone());
    }
}

// Families that several foundries make: the popup lists each once by its
// own name, selects the stored one and stores the chosen one by its name.
TEST_F(PreferencesTest, FamiliesOfSeveralFoundriesShowAndStoreByTheirOwnName)
{
    // Each family comes from two foundries, named with the foundry in brackets.
    fonts = {"Z003 [urw]", "Z003 [UKWN]", "C059 [UKWN]", "C059 [urw]", "Nimbus Mono PS [UKWN]", "Nimbus Mono PS [urw]"};
    store.setValue(key(PrefKeys::kMainWDTextFont), QStringLiteral("Z003"));
    PreferencesWD *w = open();
    // The foundry is dropped: each family is listed once by its own name, sorted.
    EXPECT_EQ(rows(fontsPopup(w)), (QStringList{"C059", "Nimbus Mono PS", "Z003"}));
    EXPECT_EQ(fontsPopup(w)->currentText(), QStringLiteral("Z003"));
    fontsPopup(w)->setCurrentIndex(rows(fontsPopup(w)).indexOf("Nimbus Mono PS"));
    okButton(w)->click();
    ASSERT_TRUE(gone());
    // The family is stored by its own name, without a foundry.
    EXPECT_EQ(store.getStrValue(key(PrefKeys::kMainWDTextFont)), QStringLiteral("Nimbus Mono PS"));
}

TEST_F(PreferencesTest, ThePreviewShowsTheChosenFontAtTheChosenSize)
{
    store.setValue(key(PrefKeys::kMainWDTextFont), QStringLiteral("Times"));
    PreferencesWD *w = open();
    EXPECT_EQ(previewText(w)->text(), QStringLiteral("Times"));
    EXPECT_EQ(previewText(w)->font().family(), QStringLiteral("Times"));
    // 16 is the first-run size.
    EXPECT_EQ(previewText(w)->font().pixelSize(), 16);

    // Found by text, since a row's index is not its size.
    sizePopup(w)->setCurrentIndex(rows(sizePopup(w)).indexOf("24"));
    EXPECT_EQ(previewText(w)->font().pixelSize(), 24);
    fontsPopup(w)->setCurrentIndex(rows(fontsPopup(w)).indexOf("Arial"));
    EXPECT_EQ(previewText(w)->text(), QStringLiteral("Arial"));
    EXPECT_EQ(previewText(w)->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(previewText(w)->font().pixelSize(), 24);

    // Neither font nor size chosen: no name, the label's own size.
    fontsPopup(w)->setCurrentIndex(-1);
    sizePopup(w)->setCurrentIndex(-1);
    EXPECT_EQ(previewText(w)->text(), QString());
    // The preview keeps the label's own pixel size of 12.
    EXPECT_EQ(previewText(w)->font().pixelSize(), 12);
    // Choices in the popups are not written to the store before OK.
    EXPECT_TRUE(store.getStrValue(key(PrefKeys::kMainWDTextFont)) == QStringLiteral("Times")) << "nothing stored";
}

// The preview shows the whole height of its lines at every size: a size
// whose lines are higher than the preview grows it and its frame around
// their middle; the others keep the design's frame.
TEST_F(PreferencesTest, ThePreviewShowsItsLinesWholeAtEverySize)
{
    store.setValue(key(PrefKeys::kMainWDTextFont), QStringLiteral("Times"));
    PreferencesWD *w = open();
    // The design's text rectangle is one pixel taller than its frame.
    const QRect designText(152, 114, 239, 31);
    const QRect designFrame(152, 114, 239, 30);
    // Every row of the size popup is tried.
    for (int row = 0; row < sizePopup(w)->count(); ++row) {
        sizePopup(w)->setCurrentIndex(row);
        SCOPED_TRACE(sizePopup(w)->currentText().toStdString());
        const QRect text = previewText(w)->geometry();
        const QRect frame = previewFrame(w)->geometry();
        // The height of one line in the preview's current font.
        const int lines = QFontMetrics(previewText(w)->font()).height();
        // The frame holds a line with room for one more pixel above and below.
        EXPECT_LE(lines + 2, frame.height());
        EXPECT_EQ(text.height(), frame.height() + 1);
        // The frame only grows; it always contains the design's frame.
        EXPECT_TRUE(frame.contains(designFrame));
        // Growth is centred: the middle stays within one pixel of the design's middle.
        EXPECT_LE(std::abs(frame.center().y() - designFrame.center().y()), 1);
        // Sizes whose line fits the design's frame keep both design rectangles exactly.
        if (lines + 2 <= designFrame.height()) {
            EXPECT_EQ(text, designText);
            EXPECT_EQ(frame, designFrame);
        }
    }
    sizePopup(w)->setCurrentIndex(rows(sizePopup(w)).indexOf("36"));
    // The largest size must grow the frame, so the growth path is run at least once.
    EXPECT_GT(previewFrame(w)->height(), designFrame.height()) << "36 pixels need more than the design's 30";
}

TEST_F(PreferencesTest, TheLabelsKeysFocusThePopups)
{
    PreferencesWD *w = open();
    // Key presses reach the labels' shortcuts only in an active, shown window.
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(accessKeyLabel(w, 0)->text(), QStringLiteral("Show &text as:"));
    EXPECT_EQ(accessKeyLabel(w, 1)->text(), QStringLiteral("&Size:"));
    EXPECT_EQ(accessKeyLabel(w, 0)->buddy(), fontsPopup(w));
    EXPECT_EQ(accessKeyLabel(w, 1)->buddy(), sizePopup(w));
    // Alt+T is the key marked by the ampersand in Show &text as:, and it moves focus to the
    // label's buddy.
    QTest::keyClick(w, Qt::Key_T, Qt::AltModifier);
    EXPECT_TRUE(fontsPopup(w)->hasFocus());
    QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(sizePopup(w)->hasFocus());
    // Going back proves that each key focuses its own popup, not the next control in a chain.
    QTest::keyClick(w, Qt::Key_T, Qt::AltModifier);
    EXPECT_TRUE(fontsPopup(w)->hasFocus());
}

// --- Speech page ------------------------------------------------------------------

TEST_F(PreferencesTest, TheSpeechPageShowsTheVoicesAndTheRateInForce)
{
    // Stored voice 2 (counted from 1) is row 1.
    store.setValue(key(PrefKeys::kVOICEindex), 2);
    // A stored rate that differs from the channel's, to see which one the slider takes.
    store.setValue(key(PrefKeys::kVOICErate), 120.0);
    PreferencesWD *w = open();
    EXPECT_EQ(rows(voicesList(w)), (QStringList{"Anna", "Bruno", "Carla"}));
    EXPECT_EQ(voicesList(w)->currentRow(), 1);
    EXPECT_EQ(voicesList(w)->selectedItems().size(), 1);
    // The slider takes the rate of the main window's channel (180), not the stored 120.
    EXPECT_EQ(speedSlider(w)->value(), 180) << "the main window's channel, not the stored rate";
    EXPECT_EQ(speedSlider(w)->minimum(), 1);
    EXPECT_EQ(speedSlider(w)->maximum(), 350);
    EXPECT_EQ(speedSlider(w)->pageStep(), 20);
    EXPECT_TRUE(tryButton(w)->isEnabled());
}

TEST_F(PreferencesTest, TrySpeaksWithTheChosenVoiceAndRateAndStoresNothing)
{
    store.setValue(key(PrefKeys::kVOICEindex), 1);
    const QStringList before = snapshot();
    PreferencesWD *w = open();
    // 350 is the slider's maximum.
    speedSlider(w)->setValue(350);
    tryButton(w)->click();
    // Stored voice 1 is the first voice, so Try speaks with its name.
    EXPECT_EQ(speech.spoken, QStringList{"Hello, I'm Anna, your english assistant"});
    ASSERT_NE(w->tryVoice(), nullptr);
    // The trial voice is counted from 1 and has the slider's rate.
    EXPECT_EQ(w->tryVoice()->voice(), 1);
    EXPECT_DOUBLE_EQ(w->tryVoice()->rate(), 350.0);
    voicesList(w)->setCurrentRow(2);
    tryButton(w)->click();
    EXPECT_EQ(speech.spoken.last(), QStringLiteral("Hello, I'm Carla, your english assistant"));
    // Row 2 is voice 3.
    EXPECT_EQ(w->tryVoice()->voice(), 3);
    // No alert when speaking works.
    EXPECT_TRUE(services.messages.isEmpty());
    cancelButton(w)->click();
    ASSERT_TRUE(gone());
    // Try changes nothing in the store.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(PreferencesTest, ASpeakFailureIsShownInAnAlert)
{
    // refuse makes the engine turn the request down at once; engine sets how it fails after
    // accepting one.
    struct Case { const char *name; bool refuse; SpeechLog::Engine engine; };
    const Case cases[] = {
        {"refused at once", true, SpeechLog::Engine::Speaks},
        {"fails while speaking", false, SpeechLog::Engine::FailsLater},
        {"never starts", false, SpeechLog::Engine::NeverStarts},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        services.messages.clear();
        speech.refuse = c.refuse;
        speech.engine = c.engine;
        PreferencesWD *w = open();
        tryButton(w)->click();
        // Two of the failures arrive later, so the test waits for the alert.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !services.messages.isEmpty(); }, kWaitMs));
        EXPECT_EQ(services.messages.size(), 1);
        EXPECT_EQ(services.messages[0].message, Locales::kMainWindowSpeakErrorTEXT());
        EXPECT_EQ(services.messages[0].explanation, QString());
        EXPECT_EQ(services.messages[0].icon, platform::MessageIcon(platform::AlertType::Stop));
        // An alert with no explanation and no default button text.
        EXPECT_EQ(services.messages[0].defaultButton, QString());
        // The failed trial voice is dropped.
        EXPECT_EQ(w->tryVoice(), nullptr);
        cancelButton(w)->click();
        ASSERT_TRUE(gone());
    }
}

// No speech engine, no voice selected, a stored voice beyond the voices:
// the page shows no choice, Try is disabled and nothing fails.
TEST_F(PreferencesTest, TheSpeechPageWithoutAVoice)
{
    // rate is the main window's channel rate (none: no channel) and rows the voices listed.
    struct Case { const char *name; bool engine; std::optional<double> rate; int storedVoice; int rows; };
    const Case cases[] = {
        {"no speech engine", false, std::nullopt, 1, 0},
        {"engine, but no channel in the main window", true, std::nullopt, 1, 0},
        {"no voice stored", true, 180.0, 0, 3},
        {"stored voice beyond the voices", true, 180.0, 7, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        synthesizer = c.engine ? std::make_unique<testsupport::FakeSpeech>(&speech, QStringList{"Anna", "Bruno", "Carla"})
                               : nullptr;
        channelRate = c.rate;
        store.setValue(key(PrefKeys::kVOICEindex), c.storedVoice);
        PreferencesWD *w = open();
        EXPECT_EQ(voicesList(w)->count(), c.rows);
        EXPECT_TRUE(voicesList(w)->selectedItems().isEmpty());
        EXPECT_FALSE(tryButton(w)->isEnabled());
        // Without a channel the slider shows 175; with one, the channel's 180.
        EXPECT_EQ(speedSlider(w)->value(), c.rate ? 180 : 175);
        // The disabled button ignores the click: nothing is spoken and no alert is raised.
        tryButton(w)->click();
        EXPECT_TRUE(speech.spoken.isEmpty());
        EXPECT_TRUE(services.messages.isEmpty());
        // Restore on the General page must not select a voice on the Speech page.
        restoreButton(w)->click();   // on the General page
        clickPage(w, preferences::Speech);
        restoreButton(w)->click();
        // On the Speech page Restore selects the first voice when there is one, which enables Try.
        EXPECT_EQ(tryButton(w)->isEnabled(), c.rows > 0) << "Restore selects the first voice when there is one";
        cancelButton(w)->click();
        ASSERT_TRUE(gone());
    }
}

TEST_F(PreferencesTest, SpeechThatBecomesReadyFillsTheOpenPage)
{
    // The engine is starting, so at opening it has no voices and the main window no channel.
    synthesizer->setStarting();
    channelRate = std::nullopt;
    PreferencesWD *w = open();
    EXPECT_EQ(voicesList(w)->count(), 0);
    // Set before the engine is ready, so filling the page reads this rate.
    channelRate = 200.0;
    synthesizer->becomeReady();
    EXPECT_EQ(rows(voicesList(w)), (QStringList{"Anna", "Bruno", "Carla"}));
    // The first voice is selected when the page fills late.
    EXPECT_EQ(voicesList(w)->currentRow(), 0);
    EXPECT_EQ(speedSlider(w)->value(), 200);
}

TEST_F(PreferencesTest, TheTickMarksAreDrawnUnderTheSlider)
{
    PreferencesWD *w = open();
    clickPage(w, preferences::Speech);
    // The tick marks lie in an 8 pixel high strip under the slider.
    EXPECT_EQ(speedNotches(w)->geometry(), QRect(321, 141, 230, 8));
    const QImage image = speedNotches(w)->grab().toImage();
    // A tick mark is drawn in the palette's Dark colour.
    const QRgb dark = speedNotches(w)->palette().color(QPalette::Dark).rgba();
    QList<int> marked;
    // Scale by the device pixel ratio so logical x positions map to the grabbed image's pixels.
    const qreal ratio = image.devicePixelRatio();
    for (int x = 0; x < 230; ++x)
        if (image.pixel(int(x * ratio), int(4 * ratio)) == dark)
            marked << x;
    // The marked columns must equal preferences::tickPositions for the same width.
    EXPECT_EQ(marked, preferences::tickPositions(230));
    // 13 marks across the 230 pixels.
    EXPECT_EQ(marked.size(), 13);
}

// --- Update page ------------------------------------------------------------------

TEST_F(PreferencesTest, TheUpdatePageShowsTheStoredSettings)
{
    // The window opens on the Update page.
    store.setValue(key(PrefKeys::kLastPanel), 2);
    PreferencesWD *w = open();
    EXPECT_TRUE(allowCheck(w)->isChecked());
    // No check has been stored since the first run.
    EXPECT_EQ(lastCheckText(w)->text(), QStringLiteral("Status: never run."));
    EXPECT_EQ(description(w)->text(), Locales::kPrefWDDescriptTEXT());
    EXPECT_FALSE(busyArrows(w)->isVisibleTo(w));

    // A fixed local time, so the expected text is formatted in the German locale set up above.
    const QDateTime when(QDate(2024, 7, 9), QTime(15, 4), QTimeZone::systemTimeZone());
    settings.setLastUpdateCheck(PrefDate::fromDateTime(when));
    // The status line changes only when the controls are refreshed.
    w->RefreshControls();
    EXPECT_EQ(lastCheckText(w)->text(), QStringLiteral("Status: version checking was last run at 15:04 on 09.07.24"));

    // A value that is no date (a hand-edited file) tells of no check.
    store.setValue(key(PrefKeys::kLastUpdateCheck), QStringLiteral("15:04 09.07.24"));
    w->RefreshControls();
    EXPECT_EQ(lastCheckText(w)->text(), QStringLiteral("Status: never run."));
}

// The user's unsaved choice of the box survives the window's coming back to
// the front; only the status line follows the store.
TEST_F(PreferencesTest, ActivationRefreshesTheStatusLineOnly)
{
    store.setValue(key(PrefKeys::kLastPanel), 2);
    PreferencesWD *w = open();
    // An unsaved choice that an activation must keep.
    allowCheck(w)->setChecked(false);
    settings.setLastUpdateCheck(PrefDate::fromDateTime(QDateTime(QDate(2024, 1, 2), QTime(8, 30))));
    // Showing and activating the window runs its refresh on activation.
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_FALSE(allowCheck(w)->isChecked());
    // The status line follows the check time stored after opening.
    EXPECT_EQ(lastCheckText(w)->text(), QStringLiteral("Status: version checking was last run at 08:30 on 02.01.24"));
}

// The update page against a loopback server, with the update window and
// its Disable Checking wired as the application wires them.
struct UpdatePage : PreferencesTest {
    LoopbackServer server;
    // Base members are built first, so updateCheck and settings exist when the reporter takes
    // them.
    UpdateCheckReporter reporter{windowServices(), updateCheck};

    UpdatePage()
    {
        // The check goes to the loopback server instead of the real site.
        updateCheck.check().siteHost = QStringLiteral("127.0.0.1");
        updateCheck.check().sitePort = server.port();
        // Disable Checking asks for the preferences window on the Update page, made anew or the
        // open one.
        QObject::connect(&reporter, &UpdateCheckReporter::disableCheckingRequested, &reporter,
                         [this] { PreferencesWD::instance(windowServices(), preferences())->showPage(preferences::Update); });
    }

    PreferencesWD *openOnUpdatePage()
    {
        // The stored page makes the window open on Update.
        store.setValue(key(PrefKeys::kLastPanel), 2);
        return open();
    }

    // The busy indicator turns while the window shows it.
    static bool turning(const PreferencesWD *w)
    {
        // The progress bar is expected to be a ChasingArrows; any other type counts as not
        // turning.
        const auto *arrows = qobject_cast<const ChasingArrows *>(busyArrows(w));
        return arrows && arrows->isTurning();
    }

    static bool busy(const PreferencesWD *w)
    {
        // While busy every button and the box are disabled and the arrows show; they turn only
        // when the window itself is visible.
        return !checkButton(w)->isEnabled() && !allowCheck(w)->isEnabled() && !okButton(w)->isEnabled()
            && !cancelButton(w)->isEnabled() && busyArrows(w)->isVisibleTo(w)
            && turning(w) == w->isVisible();
    }

    // Idle; Check Now waits while a check runs that the page did not start
    // or whose update is shown.
    static bool idle(const PreferencesWD *w, bool checkNow = true)
    {
        // checkNow false expects Check Now disabled while the rest of the page is idle.
        return checkButton(w)->isEnabled() == checkNow && allowCheck(w)->isEnabled() && okButton(w)->isEnabled()
            && cancelButton(w)->isEnabled() && !busyArrows(w)->isVisibleTo(w) && !turning(w);
    }
};

TEST_F(UpdatePage, ACheckWithoutAnUpdateShowsItsOutcome)
{
    // The server's reply leads to no update.
    server.setReply({{LoopbackServer::okReply(testsupport::versionsFile("902"))}});
    PreferencesWD *w = openOnUpdatePage();
    checkButton(w)->click();
    // The page turns busy as soon as Check Now is clicked, before any reply.
    EXPECT_TRUE(busy(w));
    EXPECT_TRUE(updateCheck.isRunning());
    // The check records that the page started it.
    EXPECT_EQ(updateCheck.origin(), UpdateChecker::Origin::Preferences);
    // The check asks for the English localization and the edition's tag.
    EXPECT_EQ(updateCheck.check().productLocalization, QStringLiteral("English"));
    EXPECT_EQ(updateCheck.check().productTag, edition.versionCheckingTag);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !updateCheck.isRunning(); }, kWaitMs));
    EXPECT_TRUE(idle(w));
    // A check without an update beeps once.
    EXPECT_EQ(services.beeps, 1);
    EXPECT_EQ(lastCheckText(w)->text(), QStringLiteral("Status: no updates available."));
    EXPECT_FALSE(settings.lastUpdateCheck().isNever());
    // No update window is run modally when there is no update.
    EXPECT_TRUE(services.modalRuns.isEmpty());
    // The next activation writes the last-run phrase.
    w->RefreshControls();
    EXPECT_TRUE(lastCheckText(w)->text().startsWith(QStringLiteral("Status: version checking was last run at ")));
}

TEST_F(UpdatePage, AFailedCheckBeepsAndShowsTheCode)
{
    PreferencesWD *w = openOnUpdatePage();
    // A port where nothing listens, so the connection fails.
    updateCheck.check().sitePort = LoopbackServer::closedPort();
    checkButton(w)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !updateCheck.isRunning(); }, kWaitMs));
    EXPECT_TRUE(idle(w));
    EXPECT_EQ(services.beeps, 1);
    // The failure is shown in the status line.
    EXPECT_EQ(lastCheckText(w)->text(), QStringLiteral("Status: error opening connection."));
}

TEST_F(UpdatePage, AnUpdateFoundOpensTheUpdateWindowWhoseDisableCheckingShowsThisPage)
{
    // This reply offers an update.
    server.setReply({{LoopbackServer::okReply(testsupport::versionsFile("903"))}});
    PreferencesWD *w = openOnUpdatePage();
    checkButton(w)->click();
    ASSERT_TRUE(QTest::qWaitFor([] { return openUpdateWindow() != nullptr; }, kWaitMs));
    // The update window is run modally.
    EXPECT_EQ(services.modalRuns, QStringList{"VersionCheckResultsWD"});
    // The page is idle but Check Now stays disabled while the update window is open.
    EXPECT_TRUE(idle(w, false)) << "idle before the update window opens";
    // The check counts as running until the update window closes.
    EXPECT_TRUE(updateCheck.isRunning()) << "until the update window closes";
    // An update found does not beep.
    EXPECT_EQ(services.beeps, 0);
    EXPECT_FALSE(settings.lastUpdateCheck().isNever());

    // Move away from the Update page, so the test sees Disable Checking bring it back.
    clickPage(w, preferences::Speech);
    updatecontrols::disableButton(openUpdateWindow())->click();
    // The update window is deleted only when the posted deferred deletes run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openUpdateWindow(), nullptr);
    EXPECT_FALSE(updateCheck.isRunning());
    EXPECT_TRUE(idle(w));
    // The open preferences window is reused, not a second one made.
    EXPECT_EQ(PreferencesWD::existing(), w);
    EXPECT_EQ(w->page(), 2);
    EXPECT_EQ(pushed(w), QStringList{"Update"});
}

// The window closed while its check runs: the check ends with it, the flag
// is cleared, and no outcome arrives later.
TEST_F(UpdatePage, ClosingTheWindowDuringACheck)
{
    // No reply is set, so the server never answers and the check stays running.
    server.setReply({});   // never answers
    PreferencesWD *w = openOnUpdatePage();
    w->show();
    checkButton(w)->click();
    // Wait until the request reaches the server, so the check is surely in flight.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests() == 1; }, kWaitMs));
    EXPECT_TRUE(busy(w));
    // Escape presses the disabled Cancel: nothing happens.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(updateCheck.isRunning());

    // close() acts as the window's close box, which stays usable while busy.
    w->close();   // the close box
    ASSERT_TRUE(gone());
    // The check ends with the window.
    EXPECT_FALSE(updateCheck.isRunning());
    // Closing drops the server connection.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.disconnections() == 1; }, kWaitMs));
    // Gives any late outcome time to arrive; none may beep or store a check time.
    QTest::qWait(100);
    EXPECT_EQ(services.beeps, 0);
    EXPECT_TRUE(settings.lastUpdateCheck().isNever());
}

// Check Now waits while a check that the page did not start runs, also in
// a window opened during it; that check's outcome is not the page's.
TEST_F(UpdatePage, CheckNowWaitsWhileAnotherCheckRuns)
{
    // A reply that arrives after a delay, so the scheduled check is still running when the window
    // opens.
    server.setReply({{LoopbackServer::okReply(testsupport::versionsFile("902")), 300}});
    // A check the page did not start runs before the window opens.
    ASSERT_TRUE(updateCheck.start(UpdateChecker::Origin::Schedule));
    PreferencesWD *w = openOnUpdatePage();
    // A window opened during it starts with Check Now disabled.
    EXPECT_TRUE(idle(w, false));
    // The click does nothing: the running check keeps its origin.
    checkButton(w)->click();
    EXPECT_EQ(updateCheck.origin(), UpdateChecker::Origin::Schedule);
    const QString status = lastCheckText(w)->text();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !updateCheck.isRunning(); }, kWaitMs));
    EXPECT_TRUE(idle(w));
    EXPECT_EQ(services.beeps, 0);
    // That check's outcome does not reach the status line, and it does not beep.
    EXPECT_EQ(lastCheckText(w)->text(), status);
    // The click made no second request.
    EXPECT_EQ(server.requests(), 1);

    // A check that starts while the window is open.
    ASSERT_TRUE(updateCheck.start(UpdateChecker::Origin::Menu));
    EXPECT_TRUE(idle(w, false));
    // Aborting the check ends the wait and enables Check Now again.
    updateCheck.abort();
    EXPECT_TRUE(idle(w));
}

} // namespace
