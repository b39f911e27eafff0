#pragma once

#include "MainWindowControls.h"
#include "app/App.h"
#include "app/MainWindowStart.h"
#include "app/Menu.h"
#include "app/SessionSetup.h"
#include "dictionary/CStyleData.h"
#include "dictionary/Lookup.h"
#include "dictionary/LookupSession.h"
#include "dictionary/StartupStateFile.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SelectAllEditField.h"
#include "mainwindow/Select_Clicked_Word.h"
#include "platform/gui/MenuDispatcher.h"
#include "prefs/PrefKeys.h"
#include "prefs/Settings.h"
#include "prefs/TarvexPrefs.h"
#include "resources/AppTypeConst.h"
#include "support/FakeSpeech.h"
#include "support/FixtureData.h"
#include "support/OpenWindow.h"
#include "support/RecordingServices.h"
#include "support/TestEnvironment.h"
#include "windowmenu/IconizeWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace mwcontrols;

namespace mwtest {

using testsupport::SpeechLog;

// The main window made from the services it needs, on the fixture
// dictionary, without the application object: the fixture plays the
// application's part (the preferences read at start and written at the
// end), puts its lookup session together as the application's is, and
// starts the window with the application's own start-up of it.
// start() and stop() may alternate to try what a restart keeps.
struct MainWindowTest : ::testing::Test {
    testsupport::TestEnvironment env;
    testsupport::RecordingServices services;
    testsupport::FixtureData data;
    SpeechLog speech;
    bool withSpeech = true;

    AppTypeConst edition;
    platform::MenuCommandTarget application;
    std::unique_ptr<platform::MenuDispatcher> menus;
    std::unique_ptr<platform::SpeechSynthesizer> synthesizer;
    std::unique_ptr<TarvexPrefs> store;
    Settings settings;
    std::unique_ptr<SessionSetup> lookups;
    MainWindow *w = nullptr;

    void TearDown() override { stop(); }

    QString dataFolder() const { return env.dataHome() + QStringLiteral("/Tarvex/") + edition.DictTypeE + " Dict"; }
    QString startupFile() const { return dataFolder() + QLatin1Char('/') + StartupStateFile::fileName(); }
    QString prefsFile() const { return env.configHome() + QStringLiteral("/Preferences_02"); }

    WindowServices windowServices()
    {
        WindowServices s(settings, services);
        s.edition = &edition;
        s.menus = menus.get();
        s.windowMenu = Menu::instance()->windowMenu();
        s.speech = synthesizer.get();
        s.dataFolder = dataFolder();
        return s;
    }

    void start()
    {
        QDir().mkpath(dataFolder());
        store = std::make_unique<TarvexPrefs>(prefsFile(), QString::fromLatin1(PrefKeys::kVersionName));
        settings.attach(store.get());
        menus = std::make_unique<platform::MenuDispatcher>(Menu::instance(), &application);
        synthesizer = withSpeech ? std::make_unique<testsupport::FakeSpeech>(&speech) : nullptr;
        const bool firstRun = store->isEmpty();

        lookups = std::make_unique<SessionSetup>(settings);
        w = MainWindow::instance(windowServices(), lookups->session());
        MainWindowStart{*w, *lookups, settings, synthesizer.get()}.run(
            {data.dictionaryPath(), nullptr, dataFolder(), &edition}, firstRun);
        QCoreApplication::processEvents();
    }

    // Ends as the application's quit and the end of its run do: every
    // window closes (the mini window stores its place, the main window its
    // state), the store is written, and the windows are deleted before the
    // services they were handed.
    void stop()
    {
        if (!w)
            return;
        const QuitOrder windows = App::windowsAtQuit();
        windows.closeAll();
        store->writeToFile();
        windows.deleteAll();
        w = nullptr;
        lookups.reset();
        settings.attach(nullptr);
        store.reset();
        menus.reset();
        synthesizer.reset();
        Menu::release();
        QCoreApplication::processEvents();
    }

    // The lookups the window shows.
    LookupSession &session() const { return lookups->session(); }

    // Lets the running lookup end and its result reach the window.
    void waitForLookup()
    {
        QElapsedTimer timer;
        timer.start();
        do {
            session().waitForDone();
            QCoreApplication::processEvents();
        } while (session().isRunning() && timer.elapsed() < 10000);
        QCoreApplication::processEvents();
    }

    void find(const QString &query)
    {
        searchField(w)->setText(query);
        findButton(w)->click();
        waitForLookup();
    }

    // Shows a view as the start-up state file brings it back: text, style
    // table, result map and counts (as a restored view, its map may lack
    // entries of the text).
    void showSavedView(const QString &text, const QByteArray &style, const ResultMap &map, int displayed = 0,
                       int really = 0)
    {
        StartupStateFile::State state;
        state.foundDisplayed = displayed;
        state.foundReally = really;
        state.view = StartupStateFile::viewOf(text, CStyleData::toBase64Lines(style), map);
        ASSERT_TRUE(StartupStateFile::write(startupFile(), state));
        session().restoreStartState();
    }

    // Shows a stored view of two entries with their correction links, in the
    // results face at `size` pixels, as the lookup writes them; returns the
    // lookup's result that made it.
    LookupResult showStoredViewWithCorrectionLinks(int size)
    {
        LookupInput in;
        in.query = QStringLiteral("Haus");
        in.fontName = QStringLiteral("DejaVu Sans");
        in.fontSize = size;
        in.correctionLink = QStringLiteral("Suggest a Correction");
        LookupResult result;
        Lookup::formatEntries({{"Haus", "house; home", QStringLiteral("Main Dictionary"), "Häuser"},
                               {"Hausfrau", "housewife", QStringLiteral("Slang"), {}}},
                              2, in, result);
        showSavedView(result.textString(), result.style, result.map);
        return result;
    }

    // Hides the toolbar and gives the window's frame the whole height of
    // the area, from `left` on, as a user who drags it so before a quit.
    void fillTheAreasHeightWithTheToolbarHidden(const QRect &area, int left)
    {
        toolbar(w)->toggleViewAction()->trigger();
        ASSERT_FALSE(toolbar(w)->isVisible());
        const QMargins frame(w->geometry().left() - w->frameGeometry().left(),
                             w->geometry().top() - w->frameGeometry().top(),
                             w->frameGeometry().right() - w->geometry().right(),
                             w->frameGeometry().bottom() - w->geometry().bottom());
        w->setGeometry(QRect(left, area.top(), 680, area.height()).marginsRemoved(frame));
        QCoreApplication::processEvents();
    }

    QString status() const { return panelLabel(w, 0)->text(); }
};

} // namespace mwtest
