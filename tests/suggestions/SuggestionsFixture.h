#pragma once

#include "app/Menu.h"
#include "edition/Edition.h"
#include "platform/gui/MenuDispatcher.h"
#include "prefs/PrefKeys.h"
#include "prefs/Settings.h"
#include "prefs/TarvexPrefs.h"
#include "resources/AppTypeConst.h"
#include "suggestions/ExampleWD.h"
#include "suggestions/ModifyEntryWD.h"
#include "suggestions/NewEntryWD.h"
#include "suggestions/SuggestionServices.h"
#include "suggestions/UnfoundWD.h"
#include "support/RecordingServices.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace suggtest {

// The suggestion windows made from their services without the application
// object: a preferences store in a temporary folder, the screens the
// settings see, the program's menu bar, a book list and a recorder for
// what the windows ask of the main window.
struct SuggestionsTest : ::testing::Test {
    QTemporaryDir dir;
    testsupport::RecordingServices system;
    platform::MenuCommandTarget application;
    std::unique_ptr<platform::MenuDispatcher> menus;
    std::unique_ptr<TarvexPrefs> store;
    QList<QRect> screens;
    Settings settings{[this] { return screens; }};
    std::unique_ptr<AppTypeConst> edition;
    SuggestionServices suggestions;

    QStringList books{QStringLiteral("Phrase Book"), QStringLiteral("Main Dictionary"), QStringLiteral("-"),
                      QStringLiteral("American Slang"), QStringLiteral("Business English"),
                      QStringLiteral("Internet Words")};
    int mainWindowShown = 0;

    void SetUp() override
    {
        screens = {QGuiApplication::primaryScreen()->availableGeometry()};
        store = std::make_unique<TarvexPrefs>(dir.filePath(QStringLiteral("Preferences_02")),
                                              QString::fromLatin1(PrefKeys::kVersionName));
        settings.attach(store.get());
        menus = std::make_unique<platform::MenuDispatcher>(Menu::instance(), &application);
        useEdition(QStringLiteral(EDITION_CODE));
        suggestions.bookList = [this](QStringList &names, QList<qint32> &ids) {
            for (qsizetype i = 0; i < books.size(); ++i) {
                names << books.at(i);
                ids << (books.at(i) == QLatin1String("-") ? -1 : qint32(i + 1));
            }
        };
        suggestions.showMainWindow = [this] { ++mainWindowShown; };
    }

    void TearDown() override
    {
        // One after the other: the new-entry window takes the example
        // window with it.
        delete ModifyEntryWD::existing();
        delete NewEntryWD::existing();
        delete ExampleWD::existing();
        delete UnfoundWD::existing();
        settings.attach(nullptr);
        menus.reset();
        Menu::release();
        QCoreApplication::processEvents();
    }

    void useEdition(const QString &code)
    {
        edition = std::make_unique<AppTypeConst>(
            AppTypeConst::derive(code, code.startsWith(QLatin1String("je")), AppTypeConst::Texts::fromLocales()));
    }

    WindowServices windowServices()
    {
        WindowServices s(settings, system);
        s.edition = edition.get();
        s.menus = menus.get();
        s.windowMenu = Menu::instance()->windowMenu();
        s.suggestions = &suggestions;
        return s;
    }

    NewEntryWD *newEntry() { return NewEntryWD::instance(windowServices()); }
    ModifyEntryWD *correction() { return ModifyEntryWD::instance(windowServices()); }
    UnfoundWD *unfound() { return UnfoundWD::instance(windowServices()); }

    // Windows that closed are deleted once the event loop gets to it.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

} // namespace suggtest
