/*
 * Checks, for each window in a table, that under an enlarged application font every visible label
 * and push button of that window shows its whole text. A gtest fixture builds window services over
 * a temporary preferences store, a menu dispatcher and a two-book suggestion list, and deletes the
 * windows the table may have made once each case ends. Each table row opens one window. The
 * parameterized test walks that window's own labels and buttons, skipping empty, sample and
 * deliberately hidden ones, and expects misfit to return an empty string for each.
 */
#include "app/AboutBox.h"
#include "app/AboutBoxNOBrindlet.h"
#include "app/CreditsWindow.h"
#include "app/Menu.h"
#include "edition/Edition.h"
#include "platform/core/DataDirectory.h"
#include "platform/gui/MenuDispatcher.h"
#include "prefs/PrefKeys.h"
#include "prefs/Settings.h"
#include "prefs/TarvexPrefs.h"
#include "prefswindow/PreferencesWD.h"
#include "resources/AppTypeConst.h"
#include "suggestions/ExampleWD.h"
#include "suggestions/ModifyEntryWD.h"
#include "suggestions/NewEntryWD.h"
#include "suggestions/SuggestionServices.h"
#include "suggestions/UnfoundWD.h"
#include "support/RecordingServices.h"
#include "support/WholeTexts.h"
#include "updatecheck/VersionCheckResultsWD.h"
#include "windowbase/WindowServices.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using testsupport::kLargerPoints;
using testsupport::LargerApplicationFont;
using testsupport::misfit;

// The windows whose controls stand at fixed places, made from their
// services as the application makes them, over a store of their own.
struct FixedPlaces : ::testing::Test {
    QTemporaryDir dir;
    testsupport::RecordingServices system;
    platform::MenuCommandTarget application;
    std::unique_ptr<platform::MenuDispatcher> menus;
    // dir is declared before store, so the temporary directory already exists when the store's
    // file path inside it is built.
    TarvexPrefs store{dir.filePath(QStringLiteral("Preferences_02")), QString::fromLatin1(PrefKeys::kVersionName)};
    // The primary screen's available area is given to Settings as its only screen rectangle.
    Settings settings{[] { return QList<QRect>{QGuiApplication::primaryScreen()->availableGeometry()}; }};
    AppTypeConst edition = AppTypeConst::derive(QStringLiteral(EDITION_CODE), false,
                                                AppTypeConst::Texts::fromLocales());
    SuggestionServices suggestions;

    void SetUp() override
    {
        platform::setDataDirectory(QStringLiteral(BUILD_DATA_DIR));
        // TearDown detaches the store again before store and dir are destroyed.
        settings.attach(&store);
        menus = std::make_unique<platform::MenuDispatcher>(Menu::instance(), &application);
        // These two book names let windows that list books show them; the Correction row names
        // "Main Dictionary" among them.
        suggestions.bookList = [](QStringList &names, QList<qint32> &ids) {
            names = QStringList{QStringLiteral("Phrase Book"), QStringLiteral("Main Dictionary")};
            ids = QList<qint32>{1, 2};
        };
    }

    void TearDown() override
    {
        // The windows are deleted before the settings are detached and the menus released, because
        // they were built from services that point at both.
        delete ModifyEntryWD::existing();
        delete NewEntryWD::existing();
        delete ExampleWD::existing();
        delete UnfoundWD::existing();
        delete PreferencesWD::existing();
        delete CreditsWindow::existing();
        delete AboutBoxNOBrindlet::existing();
        delete AboutBox::existing();
        // VersionCheckResultsWD is made with new and has no existing(), so it is found among the
        // top-level widgets instead.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<VersionCheckResultsWD *>(w))
                delete w;
        settings.attach(nullptr);
        menus.reset();
        Menu::release();
        platform::setDataDirectory(QString());
        // Lets events queued by the closed windows run before the next case starts.
        QCoreApplication::processEvents();
    }

    WindowServices windowServices()
    {
        // Each call builds services that point at this fixture's members, so the fixture must
        // outlive every window opened with them.
        WindowServices s(settings, system);
        s.edition = &edition;
        s.menus = menus.get();
        s.windowMenu = Menu::instance()->windowMenu();
        s.suggestions = &suggestions;
        return s;
    }
};

struct Window {
    const char *name;
    // Opens the window, shown.
    std::function<QWidget *(FixedPlaces &)> open;
    // Labels that show a sample of a chosen font, which may cut it.
    QStringList samples;
};

// A control the window hides shows nothing (one on a page not shown yet
// shows when its page does).
bool hiddenOnPurpose(const QWidget *control)
{
    // The attribute is set only once show() or hide() was called on the control itself. A control
    // that is hidden merely because its page is not shown yet therefore still counts.
    return control->testAttribute(Qt::WA_WState_ExplicitShowHide) && control->isHidden();
}

QWidget *shown(QWidget *window)
{
    window->show();
    return window;
}

const QString kAppName = QStringLiteral("English-German Dictionary");

const Window kWindows[] = {
    {"About", [](FixedPlaces &t) { return shown(AboutBox::instance(kAppName, t.system)); }, {}},
    {"AboutJapaneseEnglish", [](FixedPlaces &t) { return shown(AboutBoxNOBrindlet::instance(kAppName, t.system)); },
     {}},
    {"Credits", [](FixedPlaces &) { return shown(CreditsWindow::instance()); }, {}},
    {"CreditsJapaneseEnglish",
     [](FixedPlaces &) {
         CreditsWindow *credits = CreditsWindow::instance();
         credits->useJapaneseEnglishLayout();
         return shown(credits);
     },
     {}},
    {"NewEntry", [](FixedPlaces &t) { return shown(NewEntryWD::instance(t.windowServices())); }, {}},
    {"Example",
     [](FixedPlaces &t) -> QWidget * {
         // ExampleWD is not opened directly. Creating NewEntryWD makes it, and the test's null
         // check catches the case where it does not.
         NewEntryWD::instance(t.windowServices());
         return ExampleWD::existing();
     },
     {}},
    {"Correction",
     [](FixedPlaces &t) {
         ModifyEntryWD *window = ModifyEntryWD::instance(t.windowServices());
         // Filling the entry gives the Correction window's labels real text to measure.
         window->setEntry(QStringLiteral("back"), QStringLiteral("parte posteriore; spalle"),
                          QStringLiteral("backs"), QStringLiteral("Main Dictionary"));
         return shown(window);
     },
     {}},
    {"UnfoundWords", [](FixedPlaces &t) { return shown(UnfoundWD::instance(t.windowServices())); }, {}},
    {"Preferences",
     [](FixedPlaces &t) { return shown(PreferencesWD::instance(t.windowServices(), PreferencesServices{})); },
     {QStringLiteral("PreviewTEXT")}},
    {"UpdateAvailable",
     [](FixedPlaces &t) {
         return shown(new VersionCheckResultsWD(t.windowServices(), QStringLiteral("https://example.org/get"),
                                                QStringLiteral("Version 9.0.3 of the dictionary is out"),
                                                QStringLiteral("Faster lookups.")));
     },
     {}},
};

class EveryFixedPlaceWindow : public FixedPlaces, public ::testing::WithParamInterface<Window> {};

// Under a larger desktop font every label and button of the window shows
// its whole text inside the window: a label too small grows, and the window
// with it; a button too narrow widens.
TEST_P(EveryFixedPlaceWindow, ShowsEachTextWholeUnderALargerFont)
{
    // The larger font holds for the whole case and is undone when larger goes out of scope.
    const LargerApplicationFont larger(kLargerPoints);
    QWidget *window = GetParam().open(*this);
    ASSERT_NE(window, nullptr);
    // Lets layouts react to the font and to show() before sizes are read.
    QCoreApplication::processEvents();
    int labels = 0;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        // Labels belonging to another top-level window are skipped, as are sample labels, which
        // display a chosen font and may cut it.
        if (label->window() != window || label->text().isEmpty() || GetParam().samples.contains(label->objectName()))
            continue;
        if (hiddenOnPurpose(label))
            continue;
        ++labels;
        EXPECT_EQ(misfit(label), "") << GetParam().name;
    }
    // Keeps a window whose labels were all skipped from passing with nothing checked.
    EXPECT_GT(labels, 0);
    for (const QPushButton *button : window->findChildren<QPushButton *>()) {
        if (button->window() != window || button->text().isEmpty() || hiddenOnPurpose(button))
            continue;
        EXPECT_EQ(misfit(button), "") << GetParam().name;
    }
}

// Each case is named after its row's name field.
INSTANTIATE_TEST_SUITE_P(FixedPlaces, EveryFixedPlaceWindow, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window> &row) { return std::string(row.param.name); });

} // namespace
