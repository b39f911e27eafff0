#include <cerrno>
#include <cstring>
#include <functional>
#include "suggestions/SuggestionControls.h"
#include <optional>
#include "app/AboutBox.h"
#include "app/CreditsWindow.h"
#include "app/App.h"
#include "app/Globals.h"
#include "app/Menu.h"
#include "dictionary/CStyleData.h"
#include "dictionary/EIdb.h"
#include "dictionary/FontRegistry.h"
#include "dictionary/Lookup.h"
#include "dictionary/StartupStateFile.h"
#include "edition/Edition.h"
#include "links/LinkInstaller.h"
#include "mainwindow/FindFieldWindow.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowControls.h"
#include "mainwindow/SelectDictionariesWD.h"
#include "platform/core/DataDirectory.h"
#include "platform/engine/DatabaseKey.h"
#include "platform/engine/ImageReadAhead.h"
#include "platform/engine/VException.h"
#include "platform/gui/MenuDispatcher.h"
#include "platform/gui/SingleInstance.h"
#include "prefs/PrefKeys.h"
#include "prefswindow/PreferencesControls.h"
#include "resources/Locales.h"
#include "suggestions/ExampleWD.h"
#include "suggestions/ModifyEntryWD.h"
#include "suggestions/SuggestionMail.h"
#include "suggestions/SuggestionMailer.h"
#include "suggestions/NewEntryWD.h"
#include "suggestions/UnfoundWD.h"
#include "support/ClickText.h"
#include "support/CraftedImage.h"
#include "support/DamagedImage.h"
#include "platform/FullFilesystem.h"
#include "support/EnvironmentVariable.h"
#include "support/FakeMail.h"
#include "support/AnotherUser.h"
#include "support/FolderTree.h"
#include "support/InterfaceLanguage.h"
#include "support/LoopbackServer.h"
#include "support/Rename.h"
#include "support/VersionsFileSample.h"
#include "updatecheck/UpdateWindowControls.h"
#include "support/FakeSpeech.h"
#include "support/OpenWindow.h"
#include "support/RecordingServices.h"
#include "support/ScopedUmask.h"
#include "support/TestEnvironment.h"
#include "updatecheck/UpdateChecker.h"
#include "updatecheck/VersionCheckResultsWD.h"
#include "prefswindow/PreferencesChoices.h"
#include "prefswindow/PreferencesWD.h"
#include "windowmenu/IconizeWindow.h"
#include "windowmenu/NotifyingMenuItem.h"
#include "windowmenu/WindowMenuItem.h"

#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QtEndian>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <pwd.h>

using namespace mwcontrols;
using namespace sgcontrols;

namespace {

QString key(const char *name) { return QString::fromLatin1(name); }

// The database engine's own words for a file it cannot open; empty when it
// opens.
QString enginesWordsOnOpening(const QString &path)
{
    try {
        EIdb().Open(path);
    } catch (const VException &e) {
        return e.message();
    }
    return {};
}

// What the sending of a correction meets: a `mail` of the test's own, and
// the site (DICTIONARY_SITE) at a loopback server; the sheet it is sent
// from, once submitted.
struct CorrectionSending {
    explicit CorrectionSending(testsupport::FakeMail::Behaviour behaviour) : mail(behaviour) {}
    CorrectionSending(const CorrectionSending &) = delete;
    CorrectionSending &operator=(const CorrectionSending &) = delete;

    const testsupport::FakeMail mail;
    testsupport::LoopbackServer server;
    const testsupport::EnvironmentVariable site{"DICTIONARY_SITE", "127.0.0.1:" + QByteArray::number(server.port())};
    ModifyEntryWD *sheet = nullptr;
};

struct Startup : ::testing::Test {
    testsupport::TestEnvironment env;
    testsupport::RecordingServices services;
    QTemporaryDir data;
    QStringList calls;
    qint64 engineCache = App::kEngineCacheBytes;
    bool speech = true;
    bool speechStarts = false;   // the synthesizer is still starting after the start-up
    testsupport::SpeechLog speechLog;
    testsupport::FakeSpeech *synthesizer = nullptr;
    std::unique_ptr<App> app;

    void SetUp() override
    {
        platform::setDataDirectory(data.path());
        QFile::copy(QStringLiteral(BUILD_DATA_DIR "/database.key"), data.filePath(QStringLiteral("database.key")));
    }

    void TearDown() override
    {
        stop();
        platform::setDataDirectory(QString());
    }

    void addDictionary()
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(FIXTURE_DATABASE), data.filePath(QStringLiteral("database_01.vdb"))));
    }

    App::Hooks hooks()
    {
        App::Hooks h;
        h.showSplash = [this](platform::SystemServices &) { calls << "splash"; };
        h.showAbout = [this](const QString &, platform::SystemServices &) { calls << "about"; };
        h.setThemeProperties = [this](const QString &id) { calls << "theme:" + id; };
        h.startEngine = [this](qint64 bytes) {
            calls << "engine:" + QString::number(bytes);
            return engineCache;
        };
        h.shutDownEngine = [this] { calls << "shutdown"; };
        h.makeSpeech = [this]() -> std::unique_ptr<platform::SpeechSynthesizer> {
            calls << "speech";
            if (!speech) return nullptr;
            auto fake = std::make_unique<testsupport::FakeSpeech>(
                &speechLog, QStringList{QStringLiteral("Alex"), QStringLiteral("Fred"), QStringLiteral("Vicki")}, 2);
            if (speechStarts)
                fake->setStarting();
            synthesizer = fake.get();
            return fake;
        };
        return h;
    }

    // The application's lookup session, its child.
    LookupSession &session() const { return *app->findChild<LookupSession *>(); }

    // A run; with a preferences folder held open, as the launch's guard
    // hands it in.
    App::StartResult start(platform::HeldFolder preferences = {})
    {
        app = std::make_unique<App>(services, hooks());
        app->keepPreferencesIn(std::move(preferences));
        app->mainWindow();
        return app->Event_Open();
    }

    // Quits and forgets everything of the run, as the end of the program.
    void stop()
    {
        if (app) {
            app->quit(0);
            app.reset();
            App::forgetRunState();
        }
        endTheQuit();
        QCoreApplication::processEvents();
    }

    // The quit tells the application's event loop to end. In the program
    // that loop then ends; here none runs, and Qt would end every event loop
    // this process starts from now on at once (a later wait for a signal,
    // also in a later test). The loop runs once to take the quit.
    static void endTheQuit()
    {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }

    // The start-up view of a lookup of "Haus", written with correction
    // links by the program's own writer, as the start-up state tool makes it.
    // With storedGrey, each colour channel of the correction links is stored
    // as that 16-bit value instead, as another writer may have kept it.
    void addStartupViewWithCorrectionLinks(std::optional<quint16> storedGrey = std::nullopt)
    {
        EIdb database;
        database.Open(data.filePath(QStringLiteral("database_01.vdb")));
        LookupInput input;
        input.query = QStringLiteral("Haus");
        input.fontName = QStringLiteral("DejaVu Sans");
        input.fontSize = 14;
        input.correctionLink = QStringLiteral("Suggest a Correction");
        const LookupResult result = Lookup::run(database, input);
        ASSERT_EQ(result.outcome, LookupResult::Outcome::Found);
        QString style = result.styleBase64();
        if (storedGrey) {
            QByteArray table = result.style;
            QList<StyleTableRecord> records;
            ASSERT_TRUE(CStyleData::decodeStyleTable(table, &records));
            int changed = 0;
            for (qsizetype k = 0; k < records.size(); ++k) {
                const StyleTableRecord &r = records.at(k);
                if (r.red != 147 * 256 || r.green != 147 * 256 || r.blue != 147 * 256)
                    continue;
                for (int channel = 0; channel < 3; ++channel)   // red, green, blue after 14 bytes
                    qToLittleEndian<quint16>(*storedGrey, table.data() + 2 + k * CStyleData::kRecordSize + 14 + 2 * channel);
                ++changed;
            }
            ASSERT_GT(changed, 0);
            style = CStyleData::toBase64Lines(table);
        }
        StartupStateFile::State state;
        state.foundDisplayed = result.displayed;
        state.view = StartupStateFile::viewOf(result.textString(), style, result.map);
        ASSERT_TRUE(StartupStateFile::write(data.filePath(StartupStateFile::fileName()), state));
    }

    // A click on the first correction link of the results view; the
    // correction sheet it shows, or nullptr.
    static ModifyEntryWD *clickCorrectionLink(MainWindow *w)
    {
        const QString text = resultsView(w)->Text();
        const int link = int(text.indexOf(QStringLiteral("Suggest a Correction")));
        if (link < 0)
            return nullptr;
        testsupport::clickCharacter(*resultsView(w), link + 2);
        return ModifyEntryWD::existing();
    }

    // Starts a run on the start-up view with correction links (added
    // first) and clicks the first link: the correction sheet opens, active
    // in front of its main window.
    void startWithActiveCorrectionSheet(MainWindow *&w, ModifyEntryWD *&sheet)
    {
        ASSERT_EQ(start(), App::StartResult::Running);
        w = MainWindow::existing();
        sheet = clickCorrectionLink(w);
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    }

    // Starts a run on the start-up view with correction links and submits
    // the correction of its first entry from the sheet: the sending is
    // under way until the sending's server answers, replyAfterMs (1.5 s)
    // after it is asked, and then while its `mail` runs.
    void submitACorrection(CorrectionSending &sending, int replyAfterMs = 1500)
    {
        const QByteArray tag = testsupport::productTag();
        sending.server.setReply({{testsupport::LoopbackServer::okReply("<" + tag + "><english><senditem>sample</senditem>"
                                                                       "</english></" + tag + ">"),
                                  replyAfterMs}});
        addDictionary();
        addStartupViewWithCorrectionLinks();
        ASSERT_EQ(start(), App::StartResult::Running);
        sending.sheet = clickCorrectionLink(MainWindow::existing());
        ASSERT_NE(sending.sheet, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(sending.sheet));
        SubmitButton(sending.sheet)->click();
        ASSERT_TRUE(sending.sheet->mailer().isBusy());
    }

    bool tarvexFolderExists() const
    {
        return QDir(env.configHome() + "/Tarvex").exists() || QDir(env.dataHome() + "/Tarvex").exists();
    }
    QString prefsFile() const
    {
        return env.configHome() + "/Tarvex/" + AppTypeConst().DictTypeE + " Dict/Preferences_02";
    }
};

} // namespace

TEST_F(Startup, MissingDictionaryOnlyShowsItsMessageAndQuits)
{
    EXPECT_EQ(start(), App::StartResult::NoDictionary);
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages[0].message, QStringLiteral("No Dict available!"));
    EXPECT_EQ(services.messages[0].defaultButton, QStringLiteral("Quit"));
    // The framework's message dialog with its note icon.
    EXPECT_EQ(services.messages[0].icon, platform::MessageIcon(platform::DialogIcon::Note));
    EXPECT_TRUE(calls.isEmpty());   // no splash, no engine, no speech
    EXPECT_EQ(app->startupSteps(), (QStringList{"edition", "no-dictionary"}));
    EXPECT_TRUE(app->isQuitting());
    EXPECT_EQ(app->exitCode(), 1);
    EXPECT_EQ(app->prefs, nullptr);
    EXPECT_FALSE(app->mainWindow()->isVisible());
    stop();
    EXPECT_FALSE(tarvexFolderExists());
    EXPECT_FALSE(calls.contains("shutdown"));
}

TEST_F(Startup, EngineFailureShowsItsAlertAndQuitsBeforeTheFolders)
{
    addDictionary();
    engineCache = 0;
    EXPECT_EQ(start(), App::StartResult::EngineFailed);
    EXPECT_EQ(calls, (QStringList{"splash", "engine:10485760"}));
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages[0].message, Locales::kSorryValentinaWasNotInitializedTEXT());
    EXPECT_EQ(services.messages[0].explanation, Locales::kSorryValentinaWasNotInitializedTEXT2() + " (0)");
    EXPECT_EQ(services.messages[0].defaultButton, Locales::kSorryValentinaWasNotInitializedBTN());
    EXPECT_EQ(app->exitCode(), 1);
    EXPECT_EQ(app->prefs, nullptr);
    stop();
    EXPECT_FALSE(tarvexFolderExists());
}

namespace {
testsupport::DamagedImage damagedDictionary()
{
    const EIdb schema;
    QStringList tables;
    for (const VTable *t : schema.Tables())
        tables << t->createStatement();
    return {tables, QStringLiteral("Dictionary"),
            QStringLiteral("INSERT INTO Dictionary (original, translated, myBook) "
                           "VALUES ('Haus', printf('%.*c', %1, 'x'), 1)")};
}

void writeDamaged(const QString &path, const QByteArray &image)
{
    ASSERT_FALSE(image.isEmpty());
    testsupport::writeSealedImage(path, image, DatabaseKey::value());
}
} // namespace

TEST_F(Startup, ADictionaryThatCannotBeOpenedIsReportedAndLeftAlone)
{
    struct Case {
        const char *name;
        std::function<void(const QString &path)> spoil;
    };
    const QList<Case> cases = {
        {"truncated", [](const QString &path) { QFile f(path); ASSERT_TRUE(f.resize(f.size() / 2)); }},
        {"foreign", [](const QString &path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(QByteArray(4096, 'x'));
         }},
        {"wrong key", [](const QString &) { qputenv("DICTIONARY_DB_KEY", "abcdefghijklmnopqrstuvwxy"); }},
        // The builder's tables, whose pages SQLite would read as far more
        // text than they hold, or not at all.
        {"records sharing one overflow chain",
         [](const QString &path) {
             writeDamaged(path, damagedDictionary().recordsSharingOneChain(50, VDatabase::kMaxValueBytes));
         }},
        {"a tree leading into itself",
         [](const QString &path) { writeDamaged(path, damagedDictionary().treeLeadingIntoItself()); }},
        {"a text of 2 MiB",
         [](const QString &path) {
             const testsupport::DamagedImage damaged = damagedDictionary();
             writeDamaged(path, testsupport::craftedImage(QStringList(damaged.schema)
                                                          << damaged.insert.arg(2 * VDatabase::kMaxValueBytes)));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        addDictionary();
        const QString path = data.filePath(QStringLiteral("database_01.vdb"));
        c.spoil(path);
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();

        EXPECT_EQ(start(), App::StartResult::DictionaryUnreadable);
        ASSERT_EQ(services.messages.size(), 1);
        EXPECT_EQ(services.messages[0].message, QStringLiteral("The dictionary cannot be opened."));
        EXPECT_EQ(app->exitCode(), 1);
        stop();
        EXPECT_TRUE(calls.contains("shutdown"));

        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes);   // the file is never written over
        after.close();
        QFile::remove(path);
        qunsetenv("DICTIONARY_DB_KEY");
        services.messages.clear();
        calls.clear();
    }
}

// A start that failed in a message (a dictionary that a wrong
// DICTIONARY_DB_KEY cannot open, an engine that does not start, a folder
// that cannot be made) said nothing on standard error, where a launch
// without the dictionary or a display says why it ends. Each now says its
// message there too, on one line.
TEST_F(Startup, AFailedStartSaysItsMessageOnStandardErrorToo)
{
    const QString blocker = env.root() + "/not-a-folder";
    QFile(blocker).open(QIODevice::WriteOnly);
    struct Case {
        const char *name;
        const char *variable;   // set for the run
        QByteArray value;
        qint64 cache;           // what the engine's start gives
        App::StartResult result;
        QString says;
    };
    const Case cases[] = {
        {"a wrong key", "DICTIONARY_DB_KEY", "abcdefghijklmnopqrstuvwxy", App::kEngineCacheBytes,
         App::StartResult::DictionaryUnreadable,
         QStringLiteral("dictionary: The dictionary cannot be opened. ") + Locales::kDictionaryCannotBeOpenedTEXT2()},
        {"an engine that does not start", "DICTIONARY_DB_KEY", QByteArray(), 0, App::StartResult::EngineFailed,
         QStringLiteral("dictionary: ") + Locales::kSorryValentinaWasNotInitializedTEXT() + QLatin1Char(' ')
             + Locales::kSorryValentinaWasNotInitializedTEXT2() + QStringLiteral(" (0)\n")},
        {"a folder that cannot be made", "XDG_CONFIG_HOME", blocker.toLocal8Bit(), App::kEngineCacheBytes,
         App::StartResult::Failed,
         QStringLiteral("dictionary: The program could not start. The folder \"") + blocker},
    };
    addDictionary();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::EnvironmentVariable variable(c.variable, c.value);
        engineCache = c.cache;
        testing::internal::CaptureStderr();
        EXPECT_EQ(start(), c.result);
        stop();
        const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
        EXPECT_TRUE(said.contains(c.says)) << said.toStdString();
    }
}

// The engine's words, which begin in lower case and end without a stop,
// were joined on after the explanation's last sentence, on screen and on
// standard error ("... again. the dictionary database cannot be opened
// ..."). They now read as a sentence of their own.
TEST_F(Startup, TheEnginesReasonForADictionaryThatCannotBeOpenedIsASentenceOfItsOwn)
{
    struct Case {
        const char *name;
        std::function<void(const QString &path)> spoil;
    };
    const Case cases[] = {
        {"a wrong key", [](const QString &) { qputenv("DICTIONARY_DB_KEY", "abcdefghijklmnopqrstuvwxy"); }},
        {"truncated", [](const QString &path) { QFile f(path); ASSERT_TRUE(f.resize(f.size() / 2)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        addDictionary();
        const QString path = data.filePath(QStringLiteral("database_01.vdb"));
        c.spoil(path);
        // The engine's own words for this file.
        const QString words = enginesWordsOnOpening(path);
        ASSERT_FALSE(words.isEmpty());
        ASSERT_TRUE(words.at(0).isLower()) << words.toStdString();
        ASSERT_FALSE(words.endsWith(QLatin1Char('.'))) << words.toStdString();
        QString sentence = words;
        sentence[0] = sentence[0].toUpper();
        sentence += QLatin1Char('.');

        testing::internal::CaptureStderr();
        EXPECT_EQ(start(), App::StartResult::DictionaryUnreadable);
        stop();
        const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
        ASSERT_EQ(services.messages.size(), 1);
        EXPECT_EQ(services.messages[0].message, Locales::kDictionaryCannotBeOpenedTEXT());
        EXPECT_EQ(services.messages[0].explanation,
                  Locales::kDictionaryCannotBeOpenedTEXT2() + QStringLiteral("\n\n") + sentence);
        const QString line = QStringLiteral("dictionary: ") + Locales::kDictionaryCannotBeOpenedTEXT() + QLatin1Char(' ')
                             + Locales::kDictionaryCannotBeOpenedTEXT2() + QLatin1Char(' ') + sentence + QLatin1Char('\n');
        EXPECT_TRUE(said.contains(line)) << said.toStdString();

        QFile::remove(path);
        qunsetenv("DICTIONARY_DB_KEY");
        services.messages.clear();
        calls.clear();
    }
}

// Any other failure of the start-up is said in the interface language, as
// every other message.
TEST_F(Startup, AStartThatCannotGoOnSaysSoInTheInterfaceLanguage)
{
    const testsupport::InterfaceLanguage language(data.path(),
                                                  "Locales.kProgramCouldNotStartTEXT = \"Das Programm startet nicht.\"\n");
    ASSERT_TRUE(language.written());
    const QString blocker = env.root() + "/not-a-folder";
    QFile(blocker).open(QIODevice::WriteOnly);
    const testsupport::EnvironmentVariable variable("XDG_CONFIG_HOME", blocker.toLocal8Bit());
    addDictionary();
    testing::internal::CaptureStderr();
    EXPECT_EQ(start(), App::StartResult::Failed);
    stop();
    const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages[0].message, QStringLiteral("Das Programm startet nicht."));
    EXPECT_TRUE(said.contains(QStringLiteral("dictionary: Das Programm startet nicht. The folder \"") + blocker))
        << said.toStdString();
}

TEST_F(Startup, TheDictionaryIsReadOnceFromWhenTheStartUpFoundItAndFailsAtTheMainWindow)
{
    struct Case {
        const char *name;
        QByteArray replacement;   // written over the file once the read-ahead is done
        bool spoiled;             // the file spoiled before the start-up
    };
    const Case cases[] = {
        {"good file, changed after it was read", QByteArray("no longer a dictionary"), false},
        {"damaged file", QByteArray(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        addDictionary();
        const QString path = data.filePath(QStringLiteral("database_01.vdb"));
        if (c.spoiled) {
            QFile f(path);
            ASSERT_TRUE(f.resize(f.size() / 2));
        }
        App::Hooks h = hooks();
        bool readAheadBeforeSplash = false;
        h.showSplash = [&](platform::SystemServices &) {
            calls << "splash";
            readAheadBeforeSplash = app->databaseReadAhead != nullptr;
            if (!c.replacement.isNull() && app->databaseReadAhead) {
                app->databaseReadAhead->wait();
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(c.replacement);
            }
        };
        app = std::make_unique<App>(services, h);
        app->mainWindow();
        const App::StartResult result = app->Event_Open();
        EXPECT_TRUE(readAheadBeforeSplash);
        EXPECT_EQ(app->databaseReadAhead, nullptr);   // taken, or dropped at quit
        if (c.spoiled) {
            EXPECT_EQ(result, App::StartResult::DictionaryUnreadable);
            // Reported where the main window opens the file.
            EXPECT_EQ(app->startupSteps().last(), QStringLiteral("globals"));
            ASSERT_EQ(services.messages.size(), 1);
            EXPECT_EQ(services.messages[0].message, QStringLiteral("The dictionary cannot be opened."));
            // With the engine's words, as an open without reading ahead gives them.
            QString words = enginesWordsOnOpening(path);
            ASSERT_FALSE(words.isEmpty());
            words[0] = words[0].toUpper();
            EXPECT_TRUE(services.messages[0].explanation.endsWith(QStringLiteral("\n\n") + words + QLatin1Char('.')))
                << services.messages[0].explanation.toStdString();
        } else {
            EXPECT_EQ(result, App::StartResult::Running);
            EXPECT_TRUE(services.messages.isEmpty());
            ASSERT_NE(session().database(), nullptr);
            EXPECT_TRUE(session().database()->IsOpen());
        }
        stop();
        QFile::remove(path);
        services.messages.clear();
        calls.clear();
    }
}

TEST_F(Startup, QuittingBeforeTheDictionaryIsOpenedDropsTheReadAhead)
{
    addDictionary();
    engineCache = 0;   // the start-up ends after the splash
    EXPECT_EQ(start(), App::StartResult::EngineFailed);
    EXPECT_EQ(app->databaseReadAhead, nullptr);
    stop();
}

TEST_F(Startup, FirstRunSetsDefaultsInOrder)
{
    addDictionary();
    ASSERT_EQ(start(), App::StartResult::Running);
    EXPECT_EQ(app->startupSteps(),
              (QStringList{"edition", "dictionary", "menu-texts", "splash", "engine", "icon", "speech",
                           "folders", "prefs", "globals", "main-window", "first-run-defaults", "start-up-task",
                           "update-timer"}));
    EXPECT_EQ(calls, (QStringList{"splash", "engine:10485760", "speech", "theme:"}));
    EXPECT_TRUE(services.messages.isEmpty());

    MainWindow *w = MainWindow::existing();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), app->AppType->ApplicationName);
    EXPECT_EQ(searchField(w)->text(), QStringLiteral("apple"));
    EXPECT_EQ(searchField(w)->selectedText(), QStringLiteral("apple"));
    EXPECT_EQ(kindPopup(w)->currentIndex(), 0);
    ASSERT_NE(w->voice(), nullptr);
    EXPECT_EQ(w->voice()->voice(), 2);

    TarvexPrefs &p = *app->prefs;
    EXPECT_EQ(p.getStrValue(key(PrefKeys::kMainWDTextFont)), QStringLiteral("Baskerville"));
    EXPECT_EQ(p.getIntValue(key(PrefKeys::kMainWDTextSize)), 16);
    EXPECT_EQ(p.getIntValue(key(PrefKeys::kVOICEindex)), 2);
    EXPECT_DOUBLE_EQ(p.getDblValue(key(PrefKeys::kVOICErate)), 180.0);
    EXPECT_TRUE(p.getBoolValue(key(PrefKeys::kAutoCheckForUpdates)));
    ASSERT_NE(app->CheckTimer, nullptr);
    EXPECT_EQ(app->CheckTimer->mode(), Cron::ModeMultiple);
    EXPECT_EQ(app->CheckTimer->interval(), 60000);

    // The menu texts carry the application name.
    EXPECT_EQ(Menu::MENUAppleAboutThisApplication()->text(), "About " + app->AppType->ApplicationName);
    EXPECT_EQ(Menu::MENUFileChiudiProgramma()->text(), "Quit " + app->AppType->ApplicationName);
    EXPECT_EQ(Menu::MENUHelp()->text(), app->AppType->ApplicationName + " Help");

    // The per-user folders exist; the file written at once holds no key.
    EXPECT_TRUE(QDir(app->EIFolder).exists());
    EXPECT_TRUE(QDir(app->EIFolder2).exists());
    TarvexPrefs onDisk(prefsFile(), key(PrefKeys::kVersionName));
    EXPECT_TRUE(onDisk.isEmpty());
}

TEST_F(Startup, StartUpTaskFillsTheDictionaryPopupAfterTheStartUpReturned)
{
    addDictionary();
    ASSERT_EQ(start(), App::StartResult::Running);
    QComboBox *popup = booksPopup(app->mainWindow());
    EXPECT_EQ(popup->count(), 0);   // queued, not run within the start-up
    QCoreApplication::processEvents();
    ASSERT_GT(popup->count(), 4);
    EXPECT_EQ(popup->itemText(0), Locales::kMainWDchooseDictFilePOP1());
    EXPECT_EQ(popup->currentIndex(), 0);   // no selected books: all of them
}

// The stored books that the dictionary lacks are dropped as the dictionary
// opens, within the start-up: the book popup and the first lookup agree.
TEST_F(Startup, TheStoredBooksAreHeldToTheDictionarysAsItOpens)
{
    addDictionary();
    ASSERT_EQ(start(), App::StartResult::Running);
    app->settings.setSelectedBooks({3, 99999});
    stop();
    ASSERT_EQ(start(), App::StartResult::Running);
    EXPECT_EQ(booksPopup(app->mainWindow())->count(), 0) << "the start-up task has not run yet";
    EXPECT_EQ(app->settings.selectedBooks(), QList<qint32>{3});
}

TEST_F(Startup, LaterRunRestoresTheSavedState)
{
    addDictionary();
    ASSERT_EQ(start(), App::StartResult::Running);
    // Two books of the dictionary (the start-up drops the others).
    app->settings.setSelectedBooks({3, 4});
    app->settings.setUnfoundWords({QStringLiteral("xyzzy")});
    app->prefs->setValue(key(PrefKeys::kVOICEindex), 3);
    app->prefs->setValue(key(PrefKeys::kVOICErate), 200.0);
    app->prefs->setValue(key(PrefKeys::kAutoCheckForUpdates), false);
    stop();
    EXPECT_TRUE(calls.contains("shutdown"));

    calls.clear();
    ASSERT_EQ(start(), App::StartResult::Running);
    EXPECT_TRUE(app->startupSteps().contains("restored-state"));
    EXPECT_FALSE(calls.contains("theme:"));
    MainWindow *w = MainWindow::existing();
    EXPECT_EQ(searchField(w)->text(), QString());
    ASSERT_NE(w->voice(), nullptr);
    EXPECT_EQ(w->voice()->voice(), 3);
    EXPECT_DOUBLE_EQ(w->voice()->rate(), 200.0);
    EXPECT_EQ(app->settings.selectedBooks(), (QList<qint32>{3, 4}));
    EXPECT_EQ(app->settings.unfoundWords(), QStringList{"xyzzy"});
    // The settings are the lists the store holds.
    EXPECT_EQ(app->settings.selectedBooks(), app->prefs->getIntArrValue(key(PrefKeys::kSelectedDictionaries))->arr);
    EXPECT_EQ(app->settings.unfoundWords(), app->prefs->getStringArrValue(key(PrefKeys::kUnfoundedWords))->arr);
    EXPECT_EQ(app->CheckTimer->mode(), Cron::ModeOff);
    EXPECT_FALSE(app->CheckTimer->isActive());
}

TEST_F(Startup, QuitWritesEmptyListsAndTheMainWindowsState)
{
    addDictionary();
    ASSERT_EQ(start(), App::StartResult::Running);
    // Its place is known once the window system has shown it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->mainWindow()));
    kindPopup(app->mainWindow())->setCurrentIndex(3);
    stop();
    TarvexPrefs onDisk(prefsFile(), key(PrefKeys::kVersionName));
    EXPECT_TRUE(onDisk.getVariantValue(key(PrefKeys::kSelectedDictionaries)).has_value());
    EXPECT_TRUE(onDisk.getVariantValue(key(PrefKeys::kUnfoundedWords)).has_value());
    EXPECT_EQ(onDisk.getIntValue(key(PrefKeys::kWINkindOfSearch)), 3);
    EXPECT_GT(onDisk.getIntValue(key(PrefKeys::kWINheight)), 0);
}

// A first run that never changes the kind of search leaves it in the
// preferences at quit (the first row), with the links panel's state.
TEST_F(Startup, AFirstRunsQuitStoresTheKindOfSearchItNeverChanged)
{
    addDictionary();
    ASSERT_EQ(start(), App::StartResult::Running);
    ASSERT_FALSE(app->prefs->getVariantValue(key(PrefKeys::kWINkindOfSearch)).has_value());
    stop();
    TarvexPrefs onDisk(prefsFile(), key(PrefKeys::kVersionName));
    const std::optional<PrefValue> kind = onDisk.getVariantValue(key(PrefKeys::kWINkindOfSearch));
    ASSERT_TRUE(kind.has_value());
    ASSERT_TRUE(std::holds_alternative<qint32>(*kind));
    EXPECT_EQ(std::get<qint32>(*kind), 0);
    EXPECT_TRUE(onDisk.getVariantValue(key(PrefKeys::kWINshowAbbr)).has_value());
}

// A TERM (or the session's end) that comes while the start-up runs ends the
// program once the start-up is done, before the window system has shown
// the main window: without its frame its place is not known, and it stores
// none, so that the next start opens it where a first start does. The rest
// of its state is stored. Once the window has shown, an end stores its place.
TEST_F(Startup, AnEndBeforeTheMainWindowShowedStoresNoPlace)
{
    addDictionary();
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "not shown yet");
        app = std::make_unique<App>(services, hooks());
        app->mainWindow();
        if (!shown)
            app->endOnRequest();
        ASSERT_EQ(app->Event_Open(), App::StartResult::Running);
        if (shown) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(app->mainWindow()));
            app->endOnRequest();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return app->isQuitting(); }, 5000));
        stop();
        TarvexPrefs onDisk(prefsFile(), key(PrefKeys::kVersionName));
        for (const char *place : {PrefKeys::kWINheight, PrefKeys::kWINwidth, PrefKeys::kWINleft, PrefKeys::kWINtop})
            EXPECT_EQ(onDisk.getVariantValue(key(place)).has_value(), shown) << place;
        EXPECT_TRUE(onDisk.getVariantValue(key(PrefKeys::kWINshowAbbr)).has_value());
    }
}

// The application owns every window: quit closes them all (the mini window
// storing its place), and the end of the run deletes them all before the
// services they were handed, whichever were open.
TEST_F(Startup, TheEndOfTheRunLeavesNoWindow)
{
    addDictionary();
    ASSERT_EQ(start(), App::StartResult::Running);
    OtherActionButton(NewEntryWD::instance(app->windowServices()))->click();
    ASSERT_NE(UnfoundWD::existing(), nullptr);
    app->mainWindow()->iconize();
    IconizeWindow *mini = IconizeWindow::existing();
    ASSERT_NE(mini, nullptr);
    mini->move(30, 40);

    app->quit(0);
    for (const QWidget *widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible()) << widget->metaObject()->className();
    app.reset();
    const QStringList left = testsupport::leftoverWindows();
    EXPECT_TRUE(left.isEmpty()) << qPrintable(left.join(QStringLiteral(", ")));
    for (bool gone : {MainWindow::existing() == nullptr, IconizeWindow::existing() == nullptr,
                      NewEntryWD::existing() == nullptr, UnfoundWD::existing() == nullptr})
        EXPECT_TRUE(gone);
    App::forgetRunState();

    TarvexPrefs onDisk(prefsFile(), key(PrefKeys::kVersionName));
    EXPECT_EQ(onDisk.getIntValue(key(PrefKeys::kICONtop)), 40);
}

// Every window carries the edition's icon, the one the desktop entry names.
TEST_F(Startup, EveryWindowCarriesTheEditionsIcon)
{
    platform::setDataDirectory(QStringLiteral(BUILD_DATA_DIR));
    app = std::make_unique<App>(services, hooks());
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("dictionary"));
    const QList<QWidget *> windows = {app->mainWindow(), NewEntryWD::instance(app->windowServices())};
    for (QWidget *window : windows) {
        EXPECT_EQ(window->windowIcon().cacheKey(), icon.cacheKey()) << window->metaObject()->className();
        EXPECT_FALSE(window->windowIcon().pixmap(32, 32).isNull());
    }
    stop();
    QApplication::setWindowIcon(QIcon());
}

// The new-entry window offers the books of the main window's dictionary and
// brings the main window back on Cancel; the places of the suggestion
// windows and the cleared unfound words reach the file at quit.
TEST_F(Startup, SuggestionWindowsUseTheOpenDictionaryAndReachTheFileAtQuit)
{
    addDictionary();
    ASSERT_EQ(start(), App::StartResult::Running);
    app->settings.setUnfoundWords({QStringLiteral("xyzzy"), QStringLiteral("frobnicate")});
    NewEntryWD *entry = NewEntryWD::instance(app->windowServices());
    ASSERT_GT(PopupDictionary(entry)->count(), 2);
    EXPECT_EQ(PopupDictionary(entry)->itemText(0), Locales::kMainWDchooseDictFilePOP2());
    EXPECT_EQ(PopupDictionary(entry)->currentText(), Locales::kMainWDchooseDictFilePOP3());

    app->mainWindow()->hide();
    CancelButton(entry)->click();
    EXPECT_TRUE(app->mainWindow()->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(NewEntryWD::existing(), nullptr);

    entry = NewEntryWD::instance(app->windowServices());
    OtherActionButton(entry)->click();
    UnfoundWD *list = UnfoundWD::existing();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ListBoxUnfoundWords(list)->count(), 2);
    ClearUnfoundedBTN(list)->click();
    const int top = entry->geometry().top();
    stop();
    TarvexPrefs onDisk(prefsFile(), key(PrefKeys::kVersionName));
    EXPECT_EQ(onDisk.getIntValue(key(PrefKeys::kNewEntryTOP)), top);
    EXPECT_EQ(onDisk.getIntValue(key(PrefKeys::kNewEntryExampleTOP)), top);
    EXPECT_GT(onDisk.getIntValue(key(PrefKeys::kUnfoundedWordsTOP)), 0);
    ASSERT_NE(onDisk.getStringArrValue(key(PrefKeys::kUnfoundedWords)), nullptr);
    EXPECT_TRUE(onDisk.getStringArrValue(key(PrefKeys::kUnfoundedWords))->arr.isEmpty());
}

// The road into the correction window: a start-up view written with
// correction links (by the program's own writer, as the start-up state tool
// makes it) is shown at the first start; a click on an entry's correction
// link shows the correction window as a sheet of the main window, filled
// with that entry. File > Quit with the sheet in front closes it and quits.
TEST_F(Startup, ACorrectionLinkShowsTheCorrectionSheetFilledWithItsEntry)
{
    addDictionary();
    addStartupViewWithCorrectionLinks();
    ASSERT_EQ(start(), App::StartResult::Running);
    MainWindow *w = MainWindow::existing();
    ASSERT_NE(w, nullptr);
    ASSERT_GE(resultsView(w)->Text().indexOf(QStringLiteral("Suggest a Correction")), 0)
        << "the start-up view holds the links";
    ASSERT_GE(session().resultMap().count(), 4);
    EXPECT_EQ(ModifyEntryWD::existing(), nullptr);

    ModifyEntryWD *sheet = clickCorrectionLink(w);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->parentWidget(), w);
    EXPECT_EQ(sheet->windowType(), Qt::Sheet);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    const QString translation = session().resultMap().item(2).second;
    ASSERT_TRUE(translation.contains(QStringLiteral("; ")));
    EXPECT_EQ(WordtoTranslate(sheet)->text(), session().resultMap().item(1).second);
    EXPECT_EQ(WordTranslate(sheet)->toPlainText(), QString(translation).replace(QStringLiteral("; "), QStringLiteral("\n")));
    EXPECT_EQ(Keys(sheet)->text(), session().resultMap().item(3).second);
    EXPECT_EQ(sheet->OldWord, session().resultMap().item(1).second);
    EXPECT_EQ(sheet->OldTranslate, QString(translation).replace(QStringLiteral("; "), QStringLiteral("\r")));
    EXPECT_EQ(sheet->OldKeys, session().resultMap().item(3).second);
    EXPECT_EQ(SelectedDictionaryLabel(sheet)->text(), session().resultMap().item(4).second);

    // "Suggest New Entry..." leads on to the new-entry window, which offers
    // the open dictionary's books.
    OtherActionButton(sheet)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ModifyEntryWD::existing(), nullptr);
    NewEntryWD *entry = NewEntryWD::existing();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(PopupDictionary(entry)->currentText(), Locales::kMainWDchooseDictFilePOP3());
    entry->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Quit with the sheet in front.
    sheet = clickCorrectionLink(w);
    ASSERT_NE(sheet, nullptr);
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    const QPointer<ModifyEntryWD> alive(sheet);
    app->menuDispatcher().choose(QStringLiteral("MENUFileChiudiProgramma"), sheet);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(app->isQuitting());
}

// A stored view whose correction links report as 146,146,146 (each
// channel 146 x 257 = 37,522, divided by 257) opens the correction window
// like the lookup's own grey (147 x 256) does.
TEST_F(Startup, AStoredCorrectionLinkOf146Times257OpensTheCorrectionSheet)
{
    addDictionary();
    addStartupViewWithCorrectionLinks(quint16(146 * 257));
    ASSERT_EQ(start(), App::StartResult::Running);
    MainWindow *w = MainWindow::existing();
    ASSERT_NE(w, nullptr);
    ModifyEntryWD *sheet = clickCorrectionLink(w);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(WordtoTranslate(sheet)->text(), session().resultMap().item(1).second);
}

// File > Quit while a correction is under way is refused with a beep: the
// program keeps the sheet until the mail has gone out, and quits after.
TEST_F(Startup, QuitIsRefusedWhileASuggestionIsUnderWay)
{
    CorrectionSending sending(testsupport::FakeMail::Succeeds);
    ASSERT_NO_FATAL_FAILURE(submitACorrection(sending));
    const QPointer<ModifyEntryWD> alive(sending.sheet);

    app->menuDispatcher().choose(QStringLiteral("MENUFileChiudiProgramma"), sending.sheet);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(app->isQuitting());
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(sending.sheet->isVisible());
    EXPECT_EQ(services.beeps, 1);

    ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 20000)) << "the sheet goes once the mail is out";
    EXPECT_TRUE(sending.mail.ran());
    app->menuDispatcher().choose(QStringLiteral("MENUFileChiudiProgramma"), MainWindow::existing());
    EXPECT_TRUE(app->isQuitting());
}

// An end asked for from outside while a suggestion is under way (a TERM
// signal, the session's end) lets the sending end, within its bound, and
// then quits; asked again, it gives the suggestion up at once, and standard
// error says so as its window goes.
TEST_F(Startup, AnEndWaitsForASuggestionUnderWayOrGivesItUpWhenAskedAgain)
{
    for (const bool askedTwice : {false, true}) {
        SCOPED_TRACE(askedTwice ? "asked twice" : "asked once");
        CorrectionSending sending(testsupport::FakeMail::Succeeds);
        ASSERT_NO_FATAL_FAILURE(submitACorrection(sending));

        testing::internal::CaptureStderr();
        app->endOnRequest();
        if (askedTwice) {
            app->endOnRequest();
            EXPECT_TRUE(app->isQuitting());
        } else {
            EXPECT_FALSE(app->isQuitting());
            EXPECT_TRUE(QTest::qWaitFor([&] { return app->isQuitting(); }, 20000));
        }
        stop();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(sending.mail.ran(), !askedTwice);
        EXPECT_EQ(said.find("given up") != std::string::npos, askedTwice) << said;
        QFile::remove(data.filePath(QStringLiteral("database_01.vdb")));
    }
}

// At an end that does not wait for it (a second TERM, the 10 s bound, the
// display lost), a suggestion that `mail` had read whole was said to be
// given up, not sent, although `mail` goes on and may send it. Standard
// error and what a lost display leaves now say what is known. And what is
// said holds: the `mail` that had read it whole was killed as its window
// went; it now runs on to its own end, while one that has not read it all
// is ended.
TEST_F(Startup, AnEndSaysWhetherTheSuggestionUnderWayWasWithMail)
{
    const QString givenUp = Locales::kSuggestionGivenUpTEXT();
    const QString handedOver = Locales::kSuggestionLeftWithMailTEXT();
    using Process = testsupport::FakeMail::Process;
    struct Case {
        const char *name;
        testsupport::FakeMail::Behaviour mail;
        int replyAfterMs;
        QString fate;
        Process afterTheEnd;
    };
    const Case cases[] = {
        {"before mail runs", testsupport::FakeMail::Succeeds, 5000, givenUp, Process::NotStarted},
        {"mail has not read it", testsupport::FakeMail::IgnoresInput, 0, givenUp, Process::Gone},
        {"mail has read it whole", testsupport::FakeMail::Lingers, 0, handedOver, Process::Running},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CorrectionSending sending(c.mail);
        ASSERT_NO_FATAL_FAILURE(submitACorrection(sending, c.replyAfterMs));
        sending.sheet->mailer().setMailTimeoutMs(60000);
        if (c.mail == testsupport::FakeMail::IgnoresInput) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return sending.mail.ran(); }, 20000));
        }
        if (c.mail == testsupport::FakeMail::Lingers) {
            const QByteArray whole = suggestionmail::body(sending.sheet->mailer().suggestion()).toUtf8() + '\n';
            ASSERT_TRUE(QTest::qWaitFor([&] { return sending.mail.stdinBytes() == whole; }, 20000));
        }

        EXPECT_TRUE(app->lostAtAnAbruptEnd().endsWith(QStringLiteral("; a suggestion under way was ") + c.fate))
            << app->lostAtAnAbruptEnd().toStdString();
        testing::internal::CaptureStderr();
        app->endOnRequest();
        app->endOnRequest();
        stop();
        const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
        EXPECT_TRUE(said.contains(QStringLiteral("dictionary: the program ended before the suggestion under way was sent:"
                                                 " it was ") + c.fate + QLatin1Char('\n')))
            << said.toStdString();
        EXPECT_EQ(said.count(QStringLiteral("it was ")), 1) << said.toStdString();
        EXPECT_EQ(sending.mail.process(), c.afterTheEnd);
        if (c.afterTheEnd == Process::Running) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return sending.mail.process() == Process::Gone; },
                                        (testsupport::FakeMail::kLingerSeconds + 5) * 1000))
                << "`mail` ends by itself and is reaped";
        }
        QFile::remove(data.filePath(QStringLiteral("database_01.vdb")));
    }
}

// A `mail` that failed while the end waited for it (TERM during the
// sending) was never said: its alert, posted for later, went with the quit,
// and standard error said only that the end waited. The outcome is now
// said there in the alert's words, and the program ends as it would have.
TEST_F(Startup, AnOutcomeWhileTheEndWaitsIsSaidOnStandardError)
{
    using Failure = SuggestionMailer::Failure;
    struct Case {
        const char *name;
        testsupport::FakeMail::Behaviour mail;
        Failure failure;
        int code;
    };
    const Case cases[] = {
        {"mail exits with 1", testsupport::FakeMail::Fails, Failure::MailFailed, 1},
        {"mail is killed", testsupport::FakeMail::Killed, Failure::MailEndedBySignal, 9},
        {"mail ends without reading it", testsupport::FakeMail::ExitsUnread, Failure::MailUnread, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CorrectionSending sending(c.mail);
        ASSERT_NO_FATAL_FAILURE(submitACorrection(sending));

        const qsizetype alertsBefore = services.messages.size();
        testing::internal::CaptureStderr();
        app->endOnRequest();
        EXPECT_FALSE(app->isQuitting());
        EXPECT_TRUE(QTest::qWaitFor([&] { return app->isQuitting(); }, 20000));
        EXPECT_EQ(app->exitCode(), 0);
        stop();
        const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
        EXPECT_TRUE(sending.mail.ran());
        const QString words = QStringLiteral("dictionary: ")
            + (Locales::kSuggestionNotSentTEXT() + QLatin1Char(' ')
               + SuggestionMailer::failureExplanation(c.failure, c.code)).simplified()
            + QLatin1Char('\n');
        EXPECT_EQ(said.count(words), 1) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("it was "))) << said.toStdString();
        EXPECT_EQ(services.messages.size(), alertsBefore) << "no alert that the end takes away";
        QFile::remove(data.filePath(QStringLiteral("database_01.vdb")));
    }
}

// The session manager ends the program with a Quit event to the
// application: Qt's own handling closed the windows, the main window
// refused by hiding, and the program ran on. It now ends as File > Quit
// does (the TERM, HUP and INT signals take the same way), and after a
// lookup the next start shows that lookup's view.
TEST_F(Startup, TheSessionsEndAfterALookupKeepsThatViewForTheNextStart)
{
    addDictionary();
    ASSERT_EQ(start(), App::StartResult::Running);
    MainWindow *w = MainWindow::existing();
    searchField(w)->setText(QStringLiteral("Haus"));
    findButton(w)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return resultsView(w)->Text().contains(QStringLiteral("Haus")); }, 10000));
    const QString shown = resultsView(w)->Text();

    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);
    EXPECT_TRUE(app->isQuitting());
    stop();
    ASSERT_EQ(start(), App::StartResult::Running);
    EXPECT_EQ(resultsView(MainWindow::existing())->Text(), shown);
}

// Ctrl+Q did nothing while the mini window alone was in front (it has no
// menu bar to carry the shortcut): the quit item acts there too.
TEST_F(Startup, CtrlQFromTheMiniWindowQuits)
{
    addDictionary();
    ASSERT_EQ(start(), App::StartResult::Running);
    MainWindow::existing()->iconize();
    IconizeWindow *mini = IconizeWindow::existing();
    ASSERT_NE(mini, nullptr);
    mini->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mini));
    QTest::keyClick(mini->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(app->isQuitting());
    // The main window, hidden in the mini window, saved its state.
    EXPECT_TRUE(app->prefs->getVariantValue(key(PrefKeys::kWINtop)).has_value());
}

TEST_F(Startup, WithoutSpeechNoVoiceIsStored)
{
    addDictionary();
    speech = false;
    ASSERT_EQ(start(), App::StartResult::Running);
    EXPECT_EQ(app->theSpeech, nullptr);
    EXPECT_EQ(app->mainWindow()->voice(), nullptr);
    EXPECT_FALSE(app->prefs->getVariantValue(key(PrefKeys::kVOICEindex)).has_value());
    EXPECT_FALSE(app->prefs->getVariantValue(key(PrefKeys::kVOICErate)).has_value());
    EXPECT_TRUE(app->prefs->getBoolValue(key(PrefKeys::kAutoCheckForUpdates)));
}

TEST_F(Startup, DamagedPreferencesQuitWithoutTouchingTheStore)
{
    addDictionary();
    ASSERT_EQ(start(), App::StartResult::Running);
    stop();
    ASSERT_EQ(start(), App::StartResult::Running);   // reads the file: makes the backup copy
    stop();
    {
        ASSERT_TRUE(QFile::exists(TarvexPrefs::backupPathFor(prefsFile())));
        QFile file(prefsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("abc");
    }
    const QByteArray damaged = [this] { QFile f(prefsFile()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    calls.clear();
    EXPECT_EQ(start(), App::StartResult::PrefsDamaged);
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages[0].message, Locales::kErrorPref());
    EXPECT_EQ(app->prefs, nullptr);
    EXPECT_EQ(app->exitCode(), 1);
    EXPECT_FALSE(app->mainWindow()->isVisible());
    stop();
    EXPECT_TRUE(calls.contains("shutdown"));   // the engine had started
    // The restored backup stands in the file's place; the quit wrote nothing over it.
    QFile restored(prefsFile());
    ASSERT_TRUE(restored.open(QIODevice::ReadOnly));
    EXPECT_NE(restored.readAll(), damaged);
}

TEST_F(Startup, AFolderThatCannotBeMadeEndsInAMessage)
{
    addDictionary();
    // The preferences folder is a file: nothing can be created in it.
    const QString blocker = env.root() + "/not-a-folder";
    QFile(blocker).open(QIODevice::WriteOnly);
    qputenv("XDG_CONFIG_HOME", blocker.toLocal8Bit());
    EXPECT_EQ(start(), App::StartResult::Failed);
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_TRUE(services.messages[0].explanation.contains(QStringLiteral("Tarvex")));
    EXPECT_EQ(app->exitCode(), 1);
    EXPECT_EQ(app->prefs, nullptr);
    stop();
}

TEST_F(Startup, ReopenShowsTheMainWindowAndNeverMakesAMiniWindowToCloseIt)
{
    addDictionary();
    ASSERT_EQ(start(), App::StartResult::Running);
    MainWindow *w = MainWindow::existing();
    w->hide();
    EXPECT_FALSE(app->Event_HandleAppleEvent("aevt", "rapp"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(IconizeWindow::existing(), nullptr);

    // Iconized: the mini window is open; reopening closes it.
    w->iconize();
    EXPECT_TRUE(app->chiusura);
    EXPECT_TRUE(app->Event_HandleAppleEvent("aevt", "rapp"));
    QCoreApplication::processEvents();
    EXPECT_EQ(IconizeWindow::existing(), nullptr);

    // Iconized once before, no mini window open now: none is created.
    EXPECT_TRUE(app->Event_HandleAppleEvent("aevt", "rapp"));
    EXPECT_EQ(IconizeWindow::existing(), nullptr);
    EXPECT_FALSE(app->Event_HandleAppleEvent("xxxx", "yyyy"));
}

TEST_F(Startup, WindowIconizeGoesIntoTheMiniWindowAndAClickBringsTheMainWindowBack)
{
    addDictionary();
    ASSERT_EQ(start(), App::StartResult::Running);
    MainWindow *w = MainWindow::existing();
    WindowMenuItem *windowMenu = Menu::instance()->windowMenu();
    ASSERT_TRUE(windowMenu->isRegistered(w));

    // Chosen twice (the shortcut pressed again): one mini window.
    EXPECT_FALSE(app->menuDispatcher().choose(QStringLiteral("WindowIconizeWindow"), w));
    IconizeWindow *mini = IconizeWindow::existing();
    ASSERT_NE(mini, nullptr);
    EXPECT_TRUE(mini->isVisible());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(app->chiusura);
    w->iconize();
    EXPECT_EQ(IconizeWindow::existing(), mini);
    EXPECT_FALSE(w->isVisible());

    QTest::mouseClick(mini, Qt::LeftButton, {}, QPoint(32, 32));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(IconizeWindow::existing(), nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(app->prefs->getIntValue(key(PrefKeys::kICONtop)) > 0);
}

// Window > Iconize chosen in another window of the program while the main
// window is closed (hidden): the mini window stands in for it all the same.
TEST_F(Startup, IconizeWhileTheMainWindowIsClosedShowsTheMiniWindow)
{
    addDictionary();
    ASSERT_EQ(start(), App::StartResult::Running);
    MainWindow *w = MainWindow::existing();
    app->menuDispatcher().choose(QStringLiteral("MenuFileClose"), w);
    ASSERT_FALSE(w->isVisible());
    UnfoundWD *other = UnfoundWD::instance(app->windowServices());
    other->show();

    app->menuDispatcher().choose(QStringLiteral("WindowIconizeWindow"), other);
    IconizeWindow *mini = IconizeWindow::existing();
    ASSERT_NE(mini, nullptr);
    EXPECT_TRUE(mini->isVisible());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(app->chiusura);

    QTest::mouseClick(mini, Qt::LeftButton, {}, QPoint(32, 32));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w->isVisible());
    other->close();
}

// The correction sheet goes into the mini window with its main window and
// comes back with it, in front and active, however the main window is
// brought back: a sheet left behind the main window would hold its keys.
TEST_F(Startup, TheCorrectionSheetGoesAndComesBackWithTheMainWindow)
{
    struct Way {
        const char *name;
        std::function<void(App &, MainWindow *)> bringBack;
    };
    const QList<Way> ways = {
        {"the mini window's click",
         [](App &, MainWindow *) {
             QTest::mouseClick(IconizeWindow::existing(), Qt::LeftButton, {}, QPoint(32, 32));
         }},
        {"a second launch", [](App &application, MainWindow *) { application.Event_HandleAppleEvent("aevt", "rapp"); }},
        {"its Window menu entry",
         [](App &, MainWindow *w) {
             NotifyingMenuItem *entry = Menu::instance()->windowMenu()->entryFor(w);
             ASSERT_NE(entry, nullptr);
             entry->Event_EnableMenu();
             entry->Event_Action();
         }},
    };
    addDictionary();
    addStartupViewWithCorrectionLinks();
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        MainWindow *w = nullptr;
        ModifyEntryWD *sheet = nullptr;
        ASSERT_NO_FATAL_FAILURE(startWithActiveCorrectionSheet(w, sheet));
        const QPointer<ModifyEntryWD> alive(sheet);
        WordtoTranslate(sheet)->setText(QStringLiteral("Hausboot"));

        // Ctrl+Alt+M in the sheet.
        app->menuDispatcher().choose(QStringLiteral("WindowIconizeWindow"), sheet);
        ASSERT_NE(IconizeWindow::existing(), nullptr);
        EXPECT_FALSE(w->isVisible());
        ASSERT_FALSE(alive.isNull());
        EXPECT_FALSE(sheet->isVisible()) << "the sheet stays alone on the screen";

        way.bringBack(*app, w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(IconizeWindow::existing(), nullptr);
        ASSERT_FALSE(alive.isNull());
        EXPECT_TRUE(QTest::qWaitFor([&] { return sheet->isVisible() && QApplication::activeWindow() == sheet; }))
            << "the main window comes back without its sheet in front";
        EXPECT_EQ(WordtoTranslate(sheet)->text(), QStringLiteral("Hausboot"));
        stop();
    }
}

// With the correction sheet in front of the main window (which is not
// iconized), a second launch or the main window's Window menu entry
// chosen in the sheet brings the main window forward with its sheet in
// front and active: what is typed next goes into the sheet, and Ctrl+Q
// quits.
TEST_F(Startup, TheSheetStaysActiveWhenItsMainWindowIsBroughtForward)
{
    struct Way {
        const char *name;
        std::function<void(App &, MainWindow *, ModifyEntryWD *)> bringForward;
    };
    const QList<Way> ways = {
        {"a second launch",
         [](App &application, MainWindow *, ModifyEntryWD *) { application.Event_HandleAppleEvent("aevt", "rapp"); }},
        {"its Window menu entry",
         [](App &application, MainWindow *w, ModifyEntryWD *sheet) {
             NotifyingMenuItem *entry = Menu::instance()->windowMenu()->entryFor(w);
             ASSERT_NE(entry, nullptr);
             application.menuDispatcher().runEnablingPass(sheet);
             EXPECT_TRUE(application.menuDispatcher().choose(entry->name(), sheet));
         }},
    };
    addDictionary();
    addStartupViewWithCorrectionLinks();
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        MainWindow *w = nullptr;
        ModifyEntryWD *sheet = nullptr;
        ASSERT_NO_FATAL_FAILURE(startWithActiveCorrectionSheet(w, sheet));
        WordtoTranslate(sheet)->setFocus();
        WordtoTranslate(sheet)->end(false);
        const QString typed = WordtoTranslate(sheet)->text();
        QTest::keyClick(QGuiApplication::focusWindow(), ' ');
        QTest::keyClick(QGuiApplication::focusWindow(), 'A');
        ASSERT_EQ(WordtoTranslate(sheet)->text(), typed + QStringLiteral(" A"));

        way.bringForward(*app, w, sheet);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == sheet; }))
            << "the main window is active behind its own sheet";
        QTest::keyClick(QGuiApplication::focusWindow(), 'B');
        EXPECT_EQ(WordtoTranslate(sheet)->text(), typed + QStringLiteral(" AB"));
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Q, Qt::ControlModifier);
        EXPECT_TRUE(app->isQuitting());
        stop();
    }
}

// Every window shows exactly the title it has: nothing of the program's
// name is appended to it, and a window without a title (the example, the
// update, the mini window) shows a blank title bar,
// not the program's name. The program's alerts carry its name.
TEST_F(Startup, EveryWindowShowsExactlyItsOwnTitle)
{
    addDictionary();
    addStartupViewWithCorrectionLinks();
    ASSERT_EQ(start(), App::StartResult::Running);
    MainWindow *w = MainWindow::existing();
    const QString name = app->AppType->ApplicationName;
    struct Window {
        const char *name;
        std::function<QWidget *()> open;
        QString title;
    };
    const QList<Window> windows = {
        {"main", [w] { return w; }, name},
        {"about", [&] { AboutBox *box = AboutBox::instance(name, services); box->show(); return box; }, name},
        {"credits", [] { CreditsWindow *credits = CreditsWindow::instance(); credits->show(); return credits; },
         QStringLiteral("Credits")},
        {"book selection",
         [w] {
             SelectDictionariesWD *sheet = SelectDictionariesWD::instance();
             sheet->prompt(w, {QStringLiteral("Main Dictionary")}, {1}, {});
             return sheet;
         },
         QStringLiteral("Select the Dictionaries")},
        {"preferences",
         [this, w] {
             app->menuDispatcher().choose(QStringLiteral("MENUEditPreferences"), w);
             return PreferencesWD::existing();
         },
         name + QStringLiteral(" Preferences")},
        {"find in field", [w] { return FindFieldWindow::open(w, QString(), {}); }, QStringLiteral("Find in Field")},
        {"unfound words",
         [this] { UnfoundWD *list = UnfoundWD::instance(app->windowServices()); list->show(); return list; },
         QStringLiteral("Unfound Words")},
        {"new entry",
         [this] { NewEntryWD *entry = NewEntryWD::instance(app->windowServices()); entry->show(); return entry; },
         QStringLiteral("Suggest New Entry")},
        {"example", [] { return ExampleWD::existing(); }, QString()},
        {"correction", [w] { return clickCorrectionLink(w); }, QStringLiteral("Suggest Correction")},
        {"update",
         [this] {
             auto *update = new VersionCheckResultsWD(app->windowServices(), QStringLiteral("https://example.org/"),
                                                      QStringLiteral("Version 903"), QStringLiteral("New."));
             update->show();
             return update;
         },
         QString()},
        {"mini", [w] { w->iconize(); return IconizeWindow::existing(); }, QString()},
    };
    QList<QPointer<QWidget>> opened;
    for (const Window &window : windows) {
        SCOPED_TRACE(window.name);
        QWidget *shown = window.open();
        ASSERT_NE(shown, nullptr);
        QCoreApplication::processEvents();
        ASSERT_TRUE(shown->isVisible());
        opened << shown;
        EXPECT_EQ(shown->windowTitle(), window.title);
        // What the desktop is given: the title, or a blank one.
        ASSERT_NE(shown->windowHandle(), nullptr);
        EXPECT_EQ(shown->windowHandle()->title(), window.title.isEmpty() ? QStringLiteral(" ") : window.title);
    }
    // Qt appends a display name of the program's own to every title shown;
    // without one, it is the application's name, which the alerts show.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), name);
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("probe")) << "a display name is set";
    QCoreApplication::setApplicationName(name);

    for (const QPointer<QWidget> &window : opened)
        if (window && window != w)
            window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(Startup, AppearanceChangeRefreshesTheThemeValues)
{
    addDictionary();
    ASSERT_EQ(start(), App::StartResult::Running);
    calls.clear();
    EXPECT_FALSE(app->Event_HandleAppleEvent("appr", "thme"));
    EXPECT_EQ(calls, QStringList{"theme:thme"});
}

TEST_F(Startup, ApplicationMenuCommandsAndEnabling)
{
    addDictionary();
    // The maker's site: a port on which nothing listens.
    const testsupport::EnvironmentVariable site(
        "DICTIONARY_SITE", "127.0.0.1:" + QByteArray::number(testsupport::LoopbackServer::closedPort()));
    ASSERT_EQ(start(), App::StartResult::Running);
    MainWindow *w = MainWindow::existing();
    platform::MenuDispatcher &menus = app->menuDispatcher();

    menus.runEnablingPass(w);
    for (const char *name : {"MENUAppleAboutThisApplication", "EditPaste", "MENUEditPreferences",
                             "MenuFileCheckUpdates", "MENUFileChiudiProgramma", "MenuFileClose"})
        EXPECT_TRUE(Menu::instance()->find(QString::fromLatin1(name))->enabled()) << name;

    EXPECT_TRUE(menus.choose(QStringLiteral("MenuFileCheckUpdates"), w) || app->updateCheck->isRunning());
    EXPECT_TRUE(app->updateCheck->isRunning());
    EXPECT_FALSE(Menu::MenuFileCheckUpdates()->enabled()) << "at once, before the next enabling pass";
    menus.runEnablingPass(w);
    EXPECT_FALSE(Menu::MenuFileCheckUpdates()->enabled());
    EXPECT_TRUE(Menu::MENUAppleAboutThisApplication()->enabled());
    // The check ends and reports; the item comes back with its end.
    for (int waited = 0; app->updateCheck->isRunning() && waited < 20000; waited += 10)
        QTest::qWait(10);
    EXPECT_FALSE(app->updateCheck->isRunning());
    EXPECT_TRUE(Menu::MenuFileCheckUpdates()->enabled());
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages[0].message, Locales::kMessageAlertSendEmail());
    EXPECT_EQ(services.beeps, 1);

    menus.choose(QStringLiteral("MENUHelp"), w);
    ASSERT_EQ(services.urls.size(), 1);
    EXPECT_EQ(services.urls[0].toString(), App::helpPageUrl(QStringLiteral(EDITION_CODE)));

    menus.choose(QStringLiteral("MENUEditPreferences"), w);
    EXPECT_EQ(services.modalRuns, QStringList{"PreferencesWD"});
    menus.choose(QStringLiteral("MENUAppleAboutThisApplication"), w);
    EXPECT_TRUE(calls.contains("about"));

    // File > Close only hides the main window.
    menus.choose(QStringLiteral("MenuFileClose"), w);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(app->isQuitting());

    // Quit ends the program in order.
    calls.clear();
    menus.choose(QStringLiteral("MENUFileChiudiProgramma"), w);
    EXPECT_TRUE(app->isQuitting());
    EXPECT_EQ(app->exitCode(), 0);
    EXPECT_EQ(calls, QStringList{"shutdown"});
}

// A start-up that fails at the dictionary leaves the saved settings as the
// last run saved them: neither the quit-time save of the lists nor the main
// window's frame and kind of search of a window that never opened reach the
// file.
// The preferences window's OK gives the main window its new voice and rate
// and switches the daily check at once; Restore then Cancel changes
// neither.
TEST_F(Startup, PreferencesReachTheMainWindowAndTheTimer)
{
    addDictionary();
    ASSERT_EQ(start(), App::StartResult::Running);
    MainWindow *w = MainWindow::existing();
    platform::MenuDispatcher &menus = app->menuDispatcher();
    ASSERT_EQ(app->CheckTimer->mode(), Cron::ModeMultiple);

    menus.choose(QStringLiteral("MENUEditPreferences"), w);
    PreferencesWD *preferences = PreferencesWD::existing();
    ASSERT_NE(preferences, nullptr);
    EXPECT_EQ(prefcontrols::speedSlider(preferences)->value(), qRound(w->voice()->rate()));
    prefcontrols::pageButton(preferences, preferences::Update)->trigger();
    prefcontrols::allowCheck(preferences)->setChecked(false);
    prefcontrols::restoreButton(preferences)->click();
    EXPECT_TRUE(prefcontrols::allowCheck(preferences)->isChecked());
    prefcontrols::cancelButton(preferences)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(PreferencesWD::existing(), nullptr);
    EXPECT_EQ(app->CheckTimer->mode(), Cron::ModeMultiple);

    menus.choose(QStringLiteral("MENUEditPreferences"), w);
    preferences = PreferencesWD::existing();
    ASSERT_NE(preferences, nullptr);
    calls.clear();
    prefcontrols::pageButton(preferences, preferences::General)->trigger();
    prefcontrols::restoreButton(preferences)->click();
    EXPECT_EQ(calls, QStringList{"theme:"});
    prefcontrols::voicesList(preferences)->setCurrentRow(2);
    prefcontrols::speedSlider(preferences)->setValue(222);
    prefcontrols::allowCheck(preferences)->setChecked(false);
    prefcontrols::okButton(preferences)->click();
    EXPECT_EQ(app->CheckTimer->mode(), Cron::ModeOff);
    ASSERT_NE(w->voice(), nullptr);
    EXPECT_EQ(w->voice()->voice(), 3);
    EXPECT_DOUBLE_EQ(w->voice()->rate(), 222.0);
    EXPECT_EQ(app->settings.voiceIndex(), 3);
}

// The preferences window that the update window's Disable Checking showed
// (not modally) may lie behind the main window: Edit > Preferences brings
// that same window, on its page, to the front, active.
TEST_F(Startup, PreferencesAlreadyOpenComeToTheFront)
{
    addDictionary();
    ASSERT_EQ(start(), App::StartResult::Running);
    MainWindow *w = MainWindow::existing();
    PreferencesWD *preferences = PreferencesWD::instance(app->windowServices());
    preferences->showPage(preferences::Update);
    ASSERT_TRUE(QTest::qWaitForWindowActive(preferences));
    w->raise();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const QPoint place = preferences->pos();

    app->menuDispatcher().choose(QStringLiteral("MENUEditPreferences"), w);
    EXPECT_EQ(services.modalRuns, QStringList{"PreferencesWD"});
    EXPECT_EQ(PreferencesWD::existing(), preferences);
    EXPECT_EQ(preferences->page(), preferences::Update);
    EXPECT_TRUE(preferences->isVisible());
    EXPECT_EQ(preferences->pos(), place);
    EXPECT_TRUE(QTest::qWaitForWindowActive(preferences));
    prefcontrols::cancelButton(preferences)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(PreferencesWD::existing(), nullptr);
}

TEST_F(Startup, AFailedStartKeepsTheSavedSettings)
{
    addDictionary();
    ASSERT_EQ(start(), App::StartResult::Running);
    app->settings.setSelectedBooks({5, 7});
    app->settings.setUnfoundWords({QStringLiteral("xyzzy")});
    MainWindow *w = app->mainWindow();
    kindPopup(w)->setCurrentIndex(3);
    w->setGeometry(w->geometry().translated(17, 9));
    stop();
    const QByteArray saved = [this] { QFile f(prefsFile()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    TarvexPrefs before(prefsFile(), key(PrefKeys::kVersionName));
    ASSERT_EQ(before.getIntValue(key(PrefKeys::kWINkindOfSearch)), 3);

    {
        QFile dictionary(data.filePath(QStringLiteral("database_01.vdb")));
        ASSERT_TRUE(dictionary.resize(dictionary.size() / 2));
    }
    services.messages.clear();
    EXPECT_EQ(start(), App::StartResult::DictionaryUnreadable);
    stop();

    TarvexPrefs after(prefsFile(), key(PrefKeys::kVersionName));
    EXPECT_EQ(after.getIntArrValue(key(PrefKeys::kSelectedDictionaries))->arr, (QList<qint32>{5, 7}));
    EXPECT_EQ(after.getStringArrValue(key(PrefKeys::kUnfoundedWords))->arr, QStringList{"xyzzy"});
    EXPECT_EQ(after.getIntValue(key(PrefKeys::kWINkindOfSearch)), 3);
    for (const char *frameKey : {PrefKeys::kWINleft, PrefKeys::kWINtop, PrefKeys::kWINwidth, PrefKeys::kWINheight})
        EXPECT_EQ(after.getIntValue(key(frameKey)), before.getIntValue(key(frameKey))) << frameKey;
    const QByteArray now = [this] { QFile f(prefsFile()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    EXPECT_EQ(now, saved);
}

// Each fault of the preferences file says what happened to the settings.
TEST_F(Startup, PreferencesFaultsHaveTheirOwnMessages)
{
    addDictionary();
    QDir().mkpath(QFileInfo(prefsFile()).path());
    {
        QFile file(prefsFile());   // damaged, and no backup yet
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("abc");
    }
    ASSERT_EQ(start(), App::StartResult::Running);
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages[0].message, Locales::kErrorPrefSetAside());
    services.messages.clear();

    // The settings cannot be written at quit: a folder stands where the file goes.
    QFile::remove(prefsFile());
    QFile::remove(TarvexPrefs::backupPathFor(prefsFile()));
    ASSERT_TRUE(QDir().mkpath(prefsFile()));
    app->settings.setResultsSize(18);
    stop();
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages[0].message, Locales::kErrorPrefNotSaved());
    EXPECT_NE(services.messages[0].message, Locales::kErrorPref());
    EXPECT_EQ(services.messages[0].icon, platform::MessageIcon(platform::AlertType::Stop)) << "a failure's icon";
}

// On a full disk the start-up's write of the preferences failed and its
// result was dropped: the session ran on, and only the quit said that all
// its settings were lost. The start-up says it at once, naming the file and
// the reason, and runs on; once space is freed the quit saves them, and
// while the disk stays full the quit says it again and the program ends
// with status 1. (The file-size limit fails the writes as a full disk
// would.)
TEST_F(Startup, AStartUpThatCannotSaveTheSettingsSaysSoAtOnceAndRunsOn)
{
    struct Case {
        const char *name;
        bool fileThere;      // a file from an earlier run, which the start-up would only write back
        bool fullAtTheQuit;
    };
    const Case cases[] = {
        {"first run, space freed before the quit", false, false},
        {"first run, still full at the quit", false, true},
        {"an earlier run's file, still full at the quit", true, true},
    };
    addDictionary();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(env.configHome() + "/Tarvex").removeRecursively();
        if (c.fileThere) {
            ASSERT_EQ(start(), App::StartResult::Running);
            stop();
        }
        services.messages.clear();
        const rlim_t full = 4;
        ASSERT_EQ(fullfs::withFileSizeLimit(full, [&] { return start(); }), App::StartResult::Running);
        ASSERT_EQ(services.messages.size(), 1);
        EXPECT_EQ(services.messages[0].message, Locales::kErrorPrefCannotBeSaved());
        const QString said = services.messages[0].explanation;
        EXPECT_TRUE(said.contains(app->EIFolder)) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << said.toStdString();
        EXPECT_TRUE(app->mainWindow()->isVisible()) << "the program runs on";

        app->settings.setSelectedBooks({5, 7});
        services.messages.clear();
        if (c.fullAtTheQuit)
            fullfs::withFileSizeLimit(full, [&] { app->quit(0); return 0; });
        else
            app->quit(0);
        EXPECT_EQ(app->exitCode(), c.fullAtTheQuit ? 1 : 0);
        stop();
        if (c.fullAtTheQuit) {
            ASSERT_FALSE(services.messages.isEmpty());
            EXPECT_EQ(services.messages.last().message, Locales::kErrorPrefNotSaved());
            continue;
        }
        EXPECT_TRUE(services.messages.isEmpty()) << services.messages.value(0).explanation.toStdString();
        TarvexPrefs saved(prefsFile(), key(PrefKeys::kVersionName));
        EXPECT_EQ(saved.getIntArrValue(key(PrefKeys::kSelectedDictionaries))->arr, (QList<qint32>{5, 7}));
    }
}

// An end asked for from outside (a TERM, HUP or INT signal, the session's
// end) whose save failed stopped at the alert that said so, and a second
// signal was ignored: the program never ended. What could not be saved is
// now said on standard error alone, and the program ends with status 1;
// an end the user asked for shows the alerts (and says them there too).
// A request to end that comes while an alert of the quit waits leaves the
// rest to standard error.
TEST_F(Startup, AnEndAskedForFromOutsideSaysWhatWasNotSavedOnStandardErrorAndWaitsForNoOne)
{
    enum class End { UsersQuit, AskedFromOutside, AskedWhileTheFirstAlertWaits };
    struct Case {
        const char *name;
        End end;
        int alerts;
    };
    const Case cases[] = {
        {"the user's quit", End::UsersQuit, 2},
        {"a signal", End::AskedFromOutside, 0},
        {"the user's quit, a signal while its first alert waits", End::AskedWhileTheFirstAlertWaits, 1},
    };
    addDictionary();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(env.configHome() + "/Tarvex").removeRecursively();
        QDir(env.dataHome() + "/Tarvex").removeRecursively();
        services.messages.clear();
        ASSERT_EQ(start(), App::StartResult::Running);
        MainWindow *w = MainWindow::existing();
        searchField(w)->setText(QStringLiteral("Haus"));
        findButton(w)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return resultsView(w)->Text().contains(QStringLiteral("Haus")); }, 10000));
        // Neither the view nor the settings can be saved.
        const QString view = app->EIFolder2 + "/" + StartupStateFile::fileName();
        QFile::remove(view);
        ASSERT_TRUE(QDir().mkpath(view));
        ASSERT_TRUE(QDir(app->EIFolder).removeRecursively());
        if (c.end == End::AskedWhileTheFirstAlertWaits)
            services.whileShown = [this](const platform::MessageRequest &) { app->endOnRequest(); };

        testing::internal::CaptureStderr();
        if (c.end == End::AskedFromOutside)
            app->endOnRequest();
        else
            app->menuDispatcher().choose(QStringLiteral("MENUFileChiudiProgramma"), w);
        const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
        services.whileShown = {};
        EXPECT_TRUE(app->isQuitting());
        EXPECT_EQ(app->exitCode(), 1);
        EXPECT_EQ(services.messages.size(), c.alerts);
        for (const QString &unsaved : {Locales::kErrorStartupStateNotSaved(), Locales::kErrorPrefNotSaved()}) {
            EXPECT_TRUE(said.contains(QStringLiteral("dictionary: ") + unsaved)) << said.toStdString();
        }
        EXPECT_TRUE(said.contains(view)) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("removed"))) << said.toStdString();
        stop();
    }
}

// Once its preferences folder had been moved, the running copy lost its
// settings at quit ("cannot create a file in ...: No such file or
// directory"), and a link put in the folder's place had them written into
// the folder it led to. The run keeps its preferences in the folder it
// opened, wherever that goes, and says on standard error where they went;
// once the folder is removed, one alert says that they are lost.
TEST_F(Startup, TheRunKeepsItsPreferencesInItsFolderWhereverItGoes)
{
    struct Case {
        const char *name;
        // Befalls the run's preferences folder; where the folder is then
        // (empty when removed).
        std::function<QString(const QString &folder, const QString &elsewhere)> befall;
    };
    using testsupport::renameTo;
    const std::vector<Case> cases = {
        {"renamed", [&](const QString &f, const QString &elsewhere) { return renameTo(f, elsewhere + "/renamed"); }},
        {"moved with the folder above",
         [&](const QString &f, const QString &elsewhere) {
             return renameTo(QFileInfo(f).path(), elsewhere + "/Tarvex") + "/" + QFileInfo(f).fileName();
         }},
        {"a link to another folder put in its place",
         [&](const QString &f, const QString &elsewhere) {
             const QString held = renameTo(f, elsewhere + "/held");
             EXPECT_TRUE(QDir().mkpath(elsewhere + "/linked"));
             EXPECT_TRUE(QFile::link(elsewhere + "/linked", f));
             return held;
         }},
        {"removed",
         [](const QString &f, const QString &) {
             EXPECT_TRUE(QDir(f).removeRecursively());
             return QString();
         }},
    };
    addDictionary();
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString elsewhere = env.root() + "/elsewhere " + QString::number(++round);
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        QDir(env.configHome() + "/Tarvex").removeRecursively();
        services.messages.clear();
        ASSERT_EQ(start(), App::StartResult::Running);
        const QString now = c.befall(app->EIFolder, elsewhere);
        app->settings.setSelectedBooks({5, 7});
        testing::internal::CaptureStderr();
        stop();
        const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
        if (now.isEmpty()) {
            ASSERT_EQ(services.messages.size(), 1);
            EXPECT_EQ(services.messages[0].message, Locales::kErrorPrefNotSaved());
            EXPECT_TRUE(services.messages[0].explanation.contains("removed")) << services.messages[0].explanation.toStdString();
            EXPECT_TRUE(services.messages[0].explanation.contains("lost")) << services.messages[0].explanation.toStdString();
            continue;
        }
        EXPECT_TRUE(services.messages.isEmpty()) << services.messages.value(0).explanation.toStdString();
        TarvexPrefs saved(now + "/Preferences_02", key(PrefKeys::kVersionName));
        EXPECT_EQ(saved.getIntArrValue(key(PrefKeys::kSelectedDictionaries))->arr, (QList<qint32>{5, 7}));
        EXPECT_TRUE(said.contains(now)) << said.toStdString();
        EXPECT_TRUE(QDir(elsewhere + "/linked").isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }
}

// A link put in the preferences folder's place while the launch started
// was followed: the run read the linked folder's file, set it aside as
// damaged and kept its settings there. The run reads and keeps them in the
// folder its launch holds.
TEST_F(Startup, TheRunReadsItsPreferencesInTheFolderItsLaunchHolds)
{
    addDictionary();
    ASSERT_EQ(start(), App::StartResult::Running);
    app->settings.setSelectedBooks({3, 4});   // two books of the dictionary
    const QString folder = app->EIFolder;
    stop();
    platform::HeldFolder held = platform::HeldFolder::open(folder);
    ASSERT_TRUE(held.isHeld());
    const QString moved = env.root() + "/held";
    ASSERT_EQ(::rename(QFile::encodeName(folder).constData(), QFile::encodeName(moved).constData()), 0);
    const QString linked = env.root() + "/linked";
    ASSERT_TRUE(QDir().mkpath(linked));
    {
        QFile damaged(linked + "/Preferences_02");
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("abc");
    }
    ASSERT_TRUE(QFile::link(linked, folder));

    services.messages.clear();
    ASSERT_EQ(start(std::move(held)), App::StartResult::Running);
    EXPECT_TRUE(services.messages.isEmpty()) << services.messages.value(0).explanation.toStdString();
    EXPECT_EQ(app->settings.selectedBooks(), (QList<qint32>{3, 4}));
    app->settings.setSelectedBooks({3});
    stop();
    EXPECT_EQ(QDir(linked).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Preferences_02"});
    TarvexPrefs saved(moved + "/Preferences_02", key(PrefKeys::kVersionName));
    EXPECT_EQ(saved.getIntArrValue(key(PrefKeys::kSelectedDictionaries))->arr, QList<qint32>{3});
}

// A save cut short by a killed program leaves its temporary file; the next
// start removes such files from the per-user folders, and nothing else.
TEST_F(Startup, LeftoversOfInterruptedSavesGoAtTheNextStart)
{
    addDictionary();
    ASSERT_EQ(start(), App::StartResult::Running);
    const QString prefsFolder = app->EIFolder;
    const QString dataFolder = app->EIFolder2;
    stop();
    const QStringList leftovers{prefsFolder + "/.Preferences_02.saving-Ab12Cd",
                                dataFolder + "/.Application Startup Settings Intel.saving-x1Y2z3"};
    const QString kept = dataFolder + "/notes.saving-Ab12Cd";
    for (const QString &path : leftovers + QStringList{kept}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write("half");
    }
    ASSERT_EQ(start(), App::StartResult::Running);
    for (const QString &path : leftovers)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFile::exists(kept));
}

namespace {

constexpr int kWaitMs = 20000;

VersionCheckResultsWD *openUpdateWindow()
{
    return testsupport::openWindow<VersionCheckResultsWD>();
}

} // namespace

// File > Check for Updates against a server that offers a newer version:
// the update window opens, the item stays disabled until it closes, and
// its Disable Checking opens the preferences window.
TEST_F(Startup, TheMenuCheckShowsAnUpdateAndStaysDisabledUntilItsWindowCloses)
{
    addDictionary();
    testsupport::LoopbackServer server;
    server.setReply({{testsupport::LoopbackServer::okReply(testsupport::versionsFile("903"))}});
    const testsupport::EnvironmentVariable site("DICTIONARY_SITE", "127.0.0.1:" + QByteArray::number(server.port()));
    ASSERT_EQ(start(), App::StartResult::Running);
    MainWindow *w = MainWindow::existing();
    platform::MenuDispatcher &menus = app->menuDispatcher();
    app->settings.setLastUpdateCheck(PrefDate());

    menus.choose(QStringLiteral("MenuFileCheckUpdates"), w);
    EXPECT_TRUE(app->updateCheck->isRunning());
    (void)QTest::qWaitFor([] { return openUpdateWindow() != nullptr; }, kWaitMs);
    VersionCheckResultsWD *window = openUpdateWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(services.modalRuns, QStringList{"VersionCheckResultsWD"});
    EXPECT_EQ(updatecontrols::title(window)->text(), QStringLiteral("Version 9.0.3"));
    EXPECT_FALSE(app->settings.lastUpdateCheck().isNever());
    EXPECT_TRUE(services.messages.isEmpty());
    EXPECT_EQ(services.beeps, 0);

    EXPECT_TRUE(app->updateCheck->isRunning());
    EXPECT_FALSE(Menu::MenuFileCheckUpdates()->enabled());
    menus.runEnablingPass(w);
    EXPECT_FALSE(Menu::MenuFileCheckUpdates()->enabled());
    menus.choose(QStringLiteral("MenuFileCheckUpdates"), w);
    QTest::qWait(50);
    EXPECT_EQ(server.requests(), 1) << "no second check while one runs";

    updatecontrols::disableButton(window)->click();
    QTest::qWait(1);
    EXPECT_EQ(openUpdateWindow(), nullptr);
    const PreferencesWD *preferences = PreferencesWD::existing();
    ASSERT_NE(preferences, nullptr);
    EXPECT_TRUE(preferences->isVisible());
    EXPECT_FALSE(preferences->isModal()) << "shown, not run modally";
    EXPECT_EQ(preferences->page(), preferences::Update);
    EXPECT_TRUE(prefcontrols::pageButton(preferences, preferences::Update)->isChecked());
    EXPECT_EQ(services.modalRuns, QStringList{"VersionCheckResultsWD"});
    EXPECT_FALSE(app->updateCheck->isRunning());
    EXPECT_TRUE(Menu::MenuFileCheckUpdates()->enabled()) << "at once, before the next enabling pass";
    menus.runEnablingPass(w);
    EXPECT_TRUE(Menu::MenuFileCheckUpdates()->enabled());
}

// The update-check timer of the application starts the daily check when it
// is due; the check is silent unless it finds an update. (When a check is
// due is the schedule's own test; this is how the application wires it.)
TEST_F(Startup, TheTimerStartsTheDailyCheckWhenItIsDue)
{
    addDictionary();
    testsupport::LoopbackServer server;
    // The reply comes late enough to see the check under way.
    server.setReply({{testsupport::LoopbackServer::okReply(testsupport::versionsFile("902")), 150}});
    const testsupport::EnvironmentVariable site("DICTIONARY_SITE", "127.0.0.1:" + QByteArray::number(server.port()));
    struct Case {
        const char *name;
        std::optional<qint64> secondsAgo; // none: no date stored
        bool checkRuns;
        bool automatic;
        bool starts;
    };
    const Case cases[] = {
        {"never checked", std::nullopt, false, true, true},
        {"two days ago", 2 * 86400, false, true, true},
        {"an hour ago", 3600, false, true, false},
        {"in the future", -3600, false, true, false},
        {"another check runs", std::nullopt, true, true, false},
        {"automatic checking off", std::nullopt, false, false, false},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(start(), App::StartResult::Running) << c.name;
        MainWindow *w = MainWindow::existing();
        if (c.secondsAgo)
            app->settings.setLastUpdateCheck(
                PrefDate::fromDateTime(QDateTime::currentDateTimeUtc().addSecs(-*c.secondsAgo)));
        else
            app->prefs->removeValue(key(PrefKeys::kLastUpdateCheck));
        const PrefDate before = app->settings.lastUpdateCheck();
        if (c.checkRuns) {
            // A check of the File menu waits for a reply that never comes.
            server.setReply({});
            const int earlier = server.requests();
            ASSERT_TRUE(app->updateCheck->start(UpdateChecker::Origin::Menu)) << c.name;
            (void)QTest::qWaitFor([&] { return server.requests() > earlier; }, kWaitMs);
        }
        if (!c.automatic)
            app->CheckTimer->setMode(Cron::ModeOff);
        app->CheckTimer->setInterval(10);
        const int requests = server.requests();

        if (c.starts) {
            (void)QTest::qWaitFor([&] { return server.requests() > requests; }, kWaitMs);
            EXPECT_TRUE(app->updateCheck->isRunning()) << c.name;
            EXPECT_EQ(app->updateCheck->origin(), UpdateChecker::Origin::Schedule) << c.name;
            app->menuDispatcher().choose(QStringLiteral("MenuFileCheckUpdates"), w);
            (void)QTest::qWaitFor([&] { return !app->updateCheck->isRunning(); }, kWaitMs);
            QTest::qWait(50);
            EXPECT_EQ(server.requests(), requests + 1) << c.name;
            EXPECT_GT(app->settings.lastUpdateCheck().totalSeconds(), before.totalSeconds()) << c.name;
        } else {
            QTest::qWait(200);
            EXPECT_EQ(server.requests(), requests) << c.name;
            EXPECT_EQ(app->updateCheck->isRunning(), c.checkRuns) << c.name;
            EXPECT_EQ(app->settings.lastUpdateCheck(), before) << c.name;
            if (!c.automatic) {
                EXPECT_EQ(app->CheckTimer->ticks(), 0) << c.name;
            }
        }
        EXPECT_TRUE(services.messages.isEmpty()) << c.name;
        EXPECT_EQ(services.beeps, 0) << c.name;
        EXPECT_TRUE(services.modalRuns.isEmpty()) << c.name;
        app->updateCheck->abort();
        server.setReply({{testsupport::LoopbackServer::okReply(testsupport::versionsFile("902")), 150}});
        stop();
    }
}

// The start-up never waits for speech: the main window opens while the
// synthesizer is still starting, Speak comes on when it is ready (the first
// run then stores the default voice), and goes off when speech fails later.
TEST_F(Startup, SpeechComesWhenItIsReadyWithoutHoldingTheStartUp)
{
    addDictionary();
    speechStarts = true;
    ASSERT_EQ(start(), App::StartResult::Running);
    MainWindow *w = app->mainWindow();
    EXPECT_TRUE(w->isVisible());
    QAction *speak = toolItem(w, "SpeakBTN");
    ASSERT_NE(speak, nullptr);
    EXPECT_FALSE(speak->isEnabled());
    EXPECT_EQ(w->voice(), nullptr);
    EXPECT_FALSE(app->prefs->getVariantValue(key(PrefKeys::kVOICEindex)).has_value());

    ASSERT_NE(synthesizer, nullptr);
    synthesizer->becomeReady();
    EXPECT_TRUE(speak->isEnabled());
    ASSERT_NE(w->voice(), nullptr);
    EXPECT_EQ(w->voice()->voice(), 2);
    EXPECT_EQ(app->prefs->getIntValue(key(PrefKeys::kVOICEindex)), 2);
    EXPECT_DOUBLE_EQ(app->prefs->getDblValue(key(PrefKeys::kVOICErate)), 180.0);

    synthesizer->fail();
    EXPECT_FALSE(speak->isEnabled());
    EXPECT_EQ(w->voice(), nullptr);
    searchField(w)->setText(QStringLiteral("Haus"));
    speak->trigger();   // nothing to speak with: nothing happens
    EXPECT_TRUE(services.messages.isEmpty());
}

// One change of speech (ready at the start, ready later, ready again on a
// later run) makes one channel: the main window's, whose voice and rate are
// the ones stored. A run that hands the window a stored rate sets it once;
// a first run with speech at the start gives the window the default voice's
// channel at its own rate, the one it stores.
TEST_F(Startup, OneChangeOfSpeechMakesOneChannel)
{
    struct Case {
        const char *name;
        bool runBefore;      // a run before this one stored a voice
        bool readyLater;     // the synthesizer is ready after the start-up
        int ratesSet;
    };
    for (const Case c : {Case{"first run, ready at the start", false, false, 0},
                         Case{"first run, ready later", false, true, 1},
                         Case{"later run, ready at the start", true, false, 1},
                         Case{"later run, ready later", true, true, 1}}) {
        SCOPED_TRACE(c.name);
        testsupport::TestEnvironment home;
        addDictionary();
        if (c.runBefore) {
            ASSERT_EQ(start(), App::StartResult::Running);
            stop();
        }
        speechStarts = c.readyLater;
        speechLog.channelsMade = 0;
        speechLog.ratesSet = 0;
        ASSERT_EQ(start(), App::StartResult::Running);
        if (c.readyLater) {
            EXPECT_EQ(speechLog.channelsMade, 0);
            synthesizer->becomeReady();
        }
        EXPECT_EQ(speechLog.channelsMade, 1);
        EXPECT_EQ(speechLog.ratesSet, c.ratesSet);
        MainWindow *w = app->mainWindow();
        ASSERT_NE(w->voice(), nullptr);
        EXPECT_EQ(w->voice()->voice(), app->settings.voiceIndex());
        EXPECT_EQ(app->settings.voiceIndex(), 2);
        EXPECT_DOUBLE_EQ(w->voice()->rate(), app->settings.voiceRate());
        stop();
        QFile::remove(data.filePath(QStringLiteral("database_01.vdb")));
    }
}

// The number that a lookup gives a results font is kept in the per-user data
// folder, so that a view saved in that font comes back in it after a restart.
TEST_F(Startup, FontNumbersAreKeptInThePerUserFolder)
{
    addDictionary();
    ASSERT_EQ(start(), App::StartResult::Running);
    const QString face = QStringLiteral("Kept Face %1").arg(QCoreApplication::applicationPid());
    app->settings.setResultsFont(face);
    MainWindow *w = app->mainWindow();
    searchField(w)->setText(QStringLiteral("Haus"));
    findButton(w)->click();
    session().waitForDone();
    QCoreApplication::processEvents();
    const QString numbers = QDir(app->EIFolder2).filePath(QLatin1String(FontRegistry::kStorageFileName));
    stop();
    QFile file(numbers);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << numbers.toStdString();
    EXPECT_TRUE(file.readAll().contains(face.toUtf8()));
}

// With the usual umask 022 the preferences (which keep the unfound words),
// their backup, the start-up state and the link files were 0644 in 0755
// folders: every user could read them. The program's folders are the
// user's own (0700), also those an earlier version made open, and so are
// the files in them (0600).
TEST_F(Startup, NoFileOfTheUsersCanBeReadByOthers)
{
    addDictionary();
    const testsupport::ScopedUmask usual(022);
    const auto mode = [](const QString &path) { return testsupport::permissionBits(QFile::encodeName(path).constData()); };
    for (const bool earlierOpenFolders : {false, true}) {
        SCOPED_TRACE(earlierOpenFolders ? "folders an earlier version made open" : "a first start");
        const testsupport::TestEnvironment fresh;
        const QString editionFolder = AppTypeConst().DictTypeE + " Dict";
        const QStringList folders = {fresh.configHome() + "/Tarvex", fresh.configHome() + "/Tarvex/" + editionFolder,
                                     fresh.dataHome() + "/Tarvex", fresh.dataHome() + "/Tarvex/" + editionFolder};
        if (earlierOpenFolders) {
            for (const QString &folder : folders) {
                ASSERT_TRUE(QDir().mkpath(folder));
                ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
            }
        }
        // A lookup at the first start (the start-up state, the font numbers),
        // a second start that copies the preferences to their backup.
        ASSERT_EQ(start(), App::StartResult::Running);
        app->settings.setResultsFont(QStringLiteral("Own Face %1").arg(earlierOpenFolders));
        MainWindow *w = app->mainWindow();
        searchField(w)->setText(QStringLiteral("Haus"));
        findButton(w)->click();
        session().waitForDone();
        QCoreApplication::processEvents();
        const QString prefsFolder = app->EIFolder;
        const QString dataFolder = app->EIFolder2;
        stop();
        ASSERT_EQ(start(), App::StartResult::Running);
        stop();

        for (const QString &folder : folders)
            EXPECT_EQ(mode(folder), 0700) << folder.toStdString();
        const QString links = links::linksFolderPath(dataFolder);
        EXPECT_EQ(mode(links), 0700);
        const QStringList files = {prefsFolder + "/Preferences_02", prefsFolder + "/Preferences_02 2",
                                   QDir(dataFolder).filePath(StartupStateFile::fileName()),
                                   QDir(dataFolder).filePath(QLatin1String(FontRegistry::kStorageFileName))};
        for (const QString &file : files)
            EXPECT_EQ(mode(file), 0600) << file.toStdString();
        QDirIterator linkFiles(links, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (linkFiles.hasNext()) {
            const QString path = linkFiles.next();
            EXPECT_EQ(mode(path), linkFiles.fileInfo().isDir() ? 0700 : 0600) << path.toStdString();
        }
    }
}

// The launch's turn: the first runs; a later one on the same preferences
// hands "reopen" to it wherever its socket lies, without a word, and ends
// with status 0; one that cannot reach it says in a message (the recorder
// takes it) that a copy runs, and does not run. The lock lies in the
// preferences folder the start-up uses. A launch that said it could not
// start, or that a copy runs, ended with status 0 as if it had handed over;
// it now ends with status 1.
TEST(Launch, OneCopyRunsAndALaterLaunchShowsItOrSaysThatItRuns)
{
    using Place = platform::SingleInstance::Place;
    testsupport::TestEnvironment env;
    testsupport::RecordingServices services;
    EXPECT_EQ(App::preferencesFolder(), env.configHome() + "/Tarvex/" + AppTypeConst().DictTypeE + " Dict");
    QTemporaryDir dir;
    const QString lock = dir.filePath("prefs/dictionary.lock");
    platform::SingleInstance running(Place{dir.filePath("first"), lock, QString()});
    ASSERT_EQ(App::claimTheRun(running, services), std::nullopt);
    QStringList received;
    QObject::connect(&running, &platform::SingleInstance::messageReceived, [&received](const QString &m) { received << m; });
    platform::SingleInstance reaching(Place{dir.filePath("elsewhere"), lock, QString()});
    EXPECT_EQ(App::claimTheRun(reaching, services), 0);
    QElapsedTimer timer;
    timer.start();
    while (received.isEmpty() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(received, QStringList{"reopen"});
    EXPECT_TRUE(services.messages.isEmpty());

    // A copy without a socket cannot be reached.
    const QString otherLock = dir.filePath("other prefs/dictionary.lock");
    platform::SingleInstance unreachable(Place{QString(), otherLock, QString()});
    ASSERT_EQ(App::claimTheRun(unreachable, services), std::nullopt);
    platform::SingleInstance refused(Place{dir.filePath("third"), otherLock, QString()});
    EXPECT_EQ(App::claimTheRun(refused, services), 1);
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages[0].message, AppTypeConst().addAppName(Locales::kAnotherCopyRunsTEXT()));
    EXPECT_EQ(services.messages[0].explanation, Locales::kAnotherCopyRunsTEXT2());

    // No lock can be held (a folder with files stands in its place): the
    // launch does not run, and its message names the file.
    const QString blockedLock = dir.filePath("blocked prefs/dictionary.lock");
    ASSERT_TRUE(QDir().mkpath(blockedLock + "/inside"));
    platform::SingleInstance blocked(Place{dir.filePath("fourth"), blockedLock, QString()});
    EXPECT_EQ(App::claimTheRun(blocked, services), 1);
    ASSERT_EQ(services.messages.size(), 2);
    EXPECT_EQ(services.messages[1].message, AppTypeConst().addAppName(Locales::kLockFileUnusableTEXT()));
    EXPECT_TRUE(services.messages[1].explanation.contains(blockedLock)) << services.messages[1].explanation.toStdString();
}

// The running copy listened until its guard went, after the quit had
// begun: a launch meanwhile handed "reopen" over and ended with status 0,
// and the copy, quitting, dropped it; nothing showed. The quit now stops
// the guard's listening first: a later launch waits for the copy, which
// still holds its lock, then says in a message that it is still ending and
// ends with status 1.
TEST_F(Startup, ALaunchWhileTheCopyQuitsSaysThatItIsStillEnding)
{
    using Place = platform::SingleInstance::Place;
    addDictionary();
    QTemporaryDir dir;
    const Place place{dir.filePath("socket"), App::preferencesFolder() + "/dictionary.lock", QString()};
    platform::SingleInstance running(place);
    ASSERT_EQ(App::claimTheRun(running, services), std::nullopt);
    QStringList received;
    QObject::connect(&running, &platform::SingleInstance::messageReceived, [&received](const QString &m) { received << m; });
    ASSERT_EQ(start(running.preferencesFolder().duplicate()), App::StartResult::Running);
    app->quitStopsListeningOf(running);
    stop();

    platform::SingleInstance later(place);
    EXPECT_EQ(App::claimTheRun(later, services), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(received, QStringList());
    ASSERT_FALSE(services.messages.isEmpty());
    EXPECT_EQ(services.messages.back().message, AppTypeConst().addAppName(Locales::kAnotherCopyIsEndingTEXT()));
    EXPECT_EQ(services.messages.back().explanation, Locales::kAnotherCopyIsEndingTEXT2());
}

// Root launched with another user's HOME (sudo -E) made its folders in that
// user's home. Before anything is made, the launch now judges the folders it
// would make something in: the user's own let it go on, without a word;
// another user's (here: the test's folders, judged for another user) stop
// it with a message that names the folder and its owner, and status 1; the
// folders are left as they were.
TEST(Launch, ALaunchInAnotherUsersFoldersSaysWhoseTheyAreAndMakesNothing)
{
    testsupport::TestEnvironment env;
    testsupport::RecordingServices services;
    platform::SingleInstance::Inputs inputs;
    inputs.cacheHome = env.root() + "/cache";
    inputs.uid = ::geteuid();
    const std::string before = testsupport::folderTree(env.root());
    EXPECT_EQ(App::refuseAnotherUsersFolders(inputs, services), std::nullopt);
    EXPECT_TRUE(services.messages.isEmpty());

    inputs.uid = testsupport::kAnotherUser;
    EXPECT_EQ(App::refuseAnotherUsersFolders(inputs, services), 1);
    ASSERT_EQ(services.messages.size(), 1);
    const platform::MessageRequest &said = services.messages[0];
    EXPECT_EQ(said.message, AppTypeConst().addAppName(Locales::kFolderOfAnotherUserTEXT()));
    const passwd *me = ::getpwuid(::geteuid());
    const QString owner = me ? QString::fromLocal8Bit(me->pw_name) : QStringLiteral("uid %1").arg(::geteuid());
    for (const QString &named : {env.configHome(), owner, QStringLiteral("a HOME of your own")})
        EXPECT_TRUE(said.explanation.contains(named)) << said.explanation.toStdString();
    EXPECT_EQ(testsupport::folderTree(env.root()), before);
}
