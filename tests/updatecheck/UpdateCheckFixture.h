#pragma once

#include "prefs/PrefKeys.h"
#include "prefs/Settings.h"
#include "prefs/TarvexPrefs.h"
#include "resources/AppTypeConst.h"
#include "support/OpenWindow.h"
#include "support/RecordingServices.h"
#include "updatecheck/VersionCheckResultsWD.h"
#include "windowbase/WindowServices.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace updtest {

// What the update windows and the application's checks are made with: the
// edition's constants, settings over a store of their own and recording
// system services.
struct UpdateCheckTest : ::testing::Test {
    testsupport::RecordingServices services;
    QTemporaryDir dir;
    TarvexPrefs store{dir.filePath(QStringLiteral("Preferences_02")), QString::fromLatin1(PrefKeys::kVersionName)};
    Settings settings{[] { return QList<QRect>{QRect(0, 0, 1280, 1024)}; }};
    AppTypeConst edition;

    void SetUp() override { settings.attach(&store); }

    WindowServices windowServices() { return windowServices(services); }
    WindowServices windowServices(platform::SystemServices &system)
    {
        WindowServices s(settings, system);
        s.edition = &edition;
        return s;
    }

    // The update window that is open, or nullptr.
    static VersionCheckResultsWD *openUpdateWindow() { return testsupport::openWindow<VersionCheckResultsWD>(); }
};

} // namespace updtest
