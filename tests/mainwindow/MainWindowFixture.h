#pragma once

#include "app/Menu.h"
#include "dictionary/SearchThread.h"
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

namespace mwtest {

using testsupport::SpeechLog;

// The main window made from the services it needs, on the fixture
// dictionary, without the application object: the fixture plays the
// application's part (the preferences read at start and written at the
// end, the first run's defaults, the speech channel, the popup's refill).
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
    MainWindow *w = nullptr;

    void TearDown() override { stop(); }

    QString dataFolder() const { return env.dataHome() + QStringLiteral("/Tarvex/") + edition.DictTypeE + " Dict"; }
    QString prefsFile() const { return env.configHome() + QStringLiteral("/Preferences_02"); }

    WindowServices windowServices()
    {
        WindowServices s;
        s.settings = &settings;
        s.edition = &edition;
        s.menus = menus.get();
        s.windowMenu = Menu::instance()->windowMenu();
        s.speech = synthesizer.get();
        s.system = &services;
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

        w = MainWindow::instance(windowServices());
        w->setDictionaryFile(data.dictionaryPath(), nullptr);
        w->setSpeech(synthesizer.get());
        w->Show();
        if (firstRun) {
            w->FindWordFLD->setText(QStringLiteral("apple"));
            w->FindWordFLD->selectAll();
            std::optional<PrefKeys::SpeechDefaults> defaults;
            if (synthesizer)
                defaults = PrefKeys::SpeechDefaults{1, 180.0};
            PrefKeys::setFirstRunDefaults(*store, defaults);
        }
        w->useStoredVoice();
        // The start-up's task: the dictionary popup, once the start-up returned.
        QTimer::singleShot(0, w, [this] { w->updateChooseDictFilePOP(); });
        QCoreApplication::processEvents();
    }

    void stop()
    {
        if (!w)
            return;
        w->closeForQuit();
        delete w;
        w = nullptr;
        // The mini window is made with this test's services: it goes with them.
        delete IconizeWindow::existing();
        store->writeToFile();
        settings.attach(nullptr);
        store.reset();
        menus.reset();
        synthesizer.reset();
        Menu::release();
        QCoreApplication::processEvents();
    }

    // Lets the running lookup end and its result reach the window.
    void waitForLookup()
    {
        QElapsedTimer timer;
        timer.start();
        do {
            w->theSearchTHREAD->waitForDone();
            QCoreApplication::processEvents();
        } while (w->theSearchTHREAD->isRunning() && timer.elapsed() < 10000);
        QCoreApplication::processEvents();
    }

    void find(const QString &query)
    {
        w->FindWordFLD->setText(query);
        w->FindBTN_Action();
        waitForLookup();
    }

    QString status() const { return w->AbbreviationsTEXT.at(0)->text(); }
};

} // namespace mwtest
