#pragma once

#include "app/App.h"
#include "app/Globals.h"
#include "app/Menu.h"
#include "dictionary/SearchThread.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SelectAllEditField.h"
#include "mainwindow/Select_Clicked_Word.h"
#include "platform/core/DataDirectory.h"
#include "platform/gui/SpeechWatch.h"
#include "support/RecordingServices.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace mwtest {

// What the fake speech engine heard, shared by all its channels, and how it
// treats a text that it accepts.
struct SpeechLog {
    enum class Engine {
        Speaks,        // speaks the text to its end
        FailsLater,    // starts, then reports an error from the event loop
        NeverStarts,   // stays silent: the start time-out decides
    };
    QStringList spoken;
    int stops = 0;
    bool refuse = false;
    bool busy = false;
    Engine engine = Engine::Speaks;
    bool errorOnStop = false;      // the engine reports an error when stopped
    int startTimeoutMs = 20;       // short, so that tests do not wait
};

// A channel of the fake engine. It watches its texts with the program's own
// watch, fed with the states that the fake engine goes through.
class FakeChannel : public platform::SpeechChannel {
public:
    FakeChannel(int voice, SpeechLog *log) : voice_(voice), log_(log), watch_([this] { reportFailure(); })
    {
        watch_.setStartTimeout(log_->startTimeoutMs);
    }
    int voice() const override { return voice_; }
    bool speak(const QString &text) override
    {
        if (log_->refuse) return false;
        log_->spoken << text;
        watch_.begin(text.size(), 180.0);
        switch (log_->engine) {
        case SpeechLog::Engine::Speaks:
            watch_.engineState(QTextToSpeech::Speaking);
            watch_.engineState(QTextToSpeech::Ready);
            break;
        case SpeechLog::Engine::FailsLater:
            watch_.engineState(QTextToSpeech::Speaking);
            QMetaObject::invokeMethod(&watch_, [this] { watch_.engineState(QTextToSpeech::Error); },
                                      Qt::QueuedConnection);
            break;
        case SpeechLog::Engine::NeverStarts:
            break;
        }
        return true;
    }
    void stop() override
    {
        ++log_->stops;
        log_->busy = false;
        watch_.end();
        if (log_->errorOnStop)
            watch_.engineState(QTextToSpeech::Error);
    }
    bool busy() const override { return log_->busy; }
    double rate() const override { return 180.0; }
    void setRate(double) override {}
private:
    int voice_;
    SpeechLog *log_;
    platform::SpeechWatch watch_;
};

class FakeSpeech : public platform::SpeechSynthesizer {
public:
    explicit FakeSpeech(SpeechLog *log) : log_(log) {}
    bool available() const override { return true; }
    int voiceCount() const override { return 1; }
    QString voiceName(int n) const override { return n == 1 ? QStringLiteral("Alex") : QString(); }
    int defaultVoice() const override { return 1; }
    std::unique_ptr<platform::SpeechChannel> newChannel(int n) override
    {
        return n == 1 ? std::make_unique<FakeChannel>(1, log_) : nullptr;
    }
private:
    SpeechLog *log_;
};

// A started application on the fixture database with its main window open.
struct MainWindowTest : ::testing::Test {
    testsupport::TestEnvironment env;
    testsupport::RecordingServices services;
    QTemporaryDir data;
    SpeechLog speech;
    bool withSpeech = true;
    std::unique_ptr<App> app;
    MainWindow *w = nullptr;

    void SetUp() override
    {
        platform::setDataDirectory(data.path());
        QFile::copy(QStringLiteral(BUILD_DATA_DIR "/database.key"), data.filePath(QStringLiteral("database.key")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(FIXTURE_DATABASE), data.filePath(QStringLiteral("database_01.vdb"))));
    }

    void TearDown() override
    {
        stop();
        platform::setDataDirectory(QString());
    }

    App::Hooks hooks()
    {
        App::Hooks h;
        h.showSplash = [] {};
        h.showAbout = [] {};
        h.setThemeProperties = [](const QString &) {};
        h.startEngine = [](qint64 bytes) { return bytes; };
        h.shutDownEngine = [] {};
        h.makeSpeech = [this]() -> std::unique_ptr<platform::SpeechSynthesizer> {
            if (!withSpeech) return nullptr;
            return std::make_unique<FakeSpeech>(&speech);
        };
        return h;
    }

    void start()
    {
        app = std::make_unique<App>(hooks());
        MainWindow::instance();
        ASSERT_EQ(app->Event_Open(), App::StartResult::Running);
        w = MainWindow::existing();
        ASSERT_NE(w, nullptr);
        QCoreApplication::processEvents();
    }

    void stop()
    {
        if (!app)
            return;
        app->quit(0);
        delete MainWindow::existing();
        w = nullptr;
        app.reset();
        App::forgetRunState();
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
