#include "app/App.h"

#include "app/AboutBox.h"
#include "app/AboutBoxNOBrindlet.h"
#include "app/AppearanceModule.h"
#include "app/EISplashScreenWD.h"
#include "app/MainWindowStart.h"
#include "app/Menu.h"
#include "dictionary/FontRegistry.h"
#include "edition/Edition.h"
#include "mainwindow/MainWindow.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/DataDirectory.h"
#include "platform/engine/DatabaseKey.h"
#include "platform/engine/ImageReadAhead.h"
#include "platform/engine/Valentina.h"
#include "platform/engine/VException.h"
#include "platform/gui/FontSubstitutes.h"
#include "platform/gui/MenuDispatcher.h"
#include "platform/gui/MenuNames.h"
#include "platform/gui/QtSpeechSynthesizer.h"
#include "platform/gui/SingleInstance.h"
#include "platform/gui/SystemServices.h"
#include "platform/gui/WindowTitles.h"
#include "prefs/PrefKeys.h"
#include "prefswindow/PreferencesChoices.h"
#include "prefswindow/PreferencesWD.h"
#include "resources/ApplicationIcon.h"
#include "resources/GlobalTexts.h"
#include "resources/Locales.h"
#include "resources/ResourceItems.h"
#include "suggestions/ModifyEntryWD.h"
#include "suggestions/NewEntryWD.h"
#include "updatecheck/UpdateChecker.h"
#include "updatecheck/UpdateCheckReporter.h"
#include "windowmenu/IconizeWindow.h"
#include "windowmenu/WindowMenuItem.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QLineEdit>
#include <QComboBox>
#include <QPainter>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>
#include <exception>

namespace {
bool anAppExists = false;

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// The suggestion windows that exist.
QList<const SuggestionForm *> suggestionForms()
{
    QList<const SuggestionForm *> forms;
    if (const ModifyEntryWD *correction = ModifyEntryWD::existing())
        forms << correction;
    if (const NewEntryWD *newEntry = NewEntryWD::existing())
        forms << newEntry;
    return forms;
}

// Whether a suggestion window's suggestion is under way.
bool aSuggestionIsUnderWay()
{
    for (const SuggestionForm *form : suggestionForms()) {
        if (form->isSending())
            return true;
    }
    return false;
}

// An alert's words on one line of standard error.
void sayOnStandardError(const QString &message, const QString &explanation)
{
    std::fprintf(stderr, "dictionary: %s\n", qPrintable((message + QLatin1Char(' ') + explanation).simplified()));
}

// The edition's folder inside the folder "Tarvex" of a user folder.
QString editionFolderIn(const QString &userFolder, const AppTypeConst &edition)
{
    return QDir(QDir(userFolder).filePath(QStringLiteral("Tarvex"))).filePath(edition.DictTypeE + QStringLiteral(" Dict"));
}
} // namespace

App::Hooks App::Hooks::defaults()
{
    Hooks h;
    // The splash closes itself after one second; the modal run returns then.
    h.showSplash = [](platform::SystemServices &system) { system.execModal(EISplashScreenWD::instance()); };
    h.showAbout = [](const QString &name, platform::SystemServices &system) {
        if constexpr (kJapaneseEnglishEdition)
            AboutBoxNOBrindlet::instance(name, system)->show();
        else
            AboutBox::instance(name, system)->show();
    };
    h.setThemeProperties = [](const QString &which) { AppearanceModule::SetThemeProperties(which); };
    h.startEngine = [](qint64 bytes) {
        Valentina::Init(bytes);
        return Valentina::CacheSize();
    };
    h.shutDownEngine = [] { Valentina::ShutDown(); };
    h.makeSpeech = []() -> std::unique_ptr<platform::SpeechSynthesizer> {
        return std::make_unique<platform::QtSpeechSynthesizer>();
    };
    return h;
}

App::App(platform::SystemServices &system, Hooks hooks, QObject *parent)
    : QObject(parent), AppType(std::make_unique<AppTypeConst>()), system_(system), hooks_(std::move(hooks)),
      lookups_(settings, this)
{
    Q_ASSERT(!anAppExists);
    anAppExists = true;
    // The program's messages carry the application name, its windows their
    // own titles (those without one show none), a link no browser opens is
    // said in the interface language, and the results' default face has a
    // serif stand-in where it is missing. (A display name would be appended
    // to every window's title.)
    QCoreApplication::setApplicationName(AppType->ApplicationName);
    // Every window carries the edition's icon, the one the desktop entry
    // names.
    QGuiApplication::setDesktopFileName(QStringLiteral(DESKTOP_FILE_NAME));
    if (const ResourceItems::Picture icon = ResourceItems::applicationIcon();
        icon && !icon->isNull())
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(*icon)));
    platform::keepEmptyTitlesBlank();
    platform::SystemServices::setNoBrowserMessage(Locales::kNoBrowserTEXT());
    platform::addFontSubstitutes();
    // The per-user folders' places; the start-up makes them.
    EIFolder = editionFolderIn(platform::preferencesFolder(), *AppType);
    EIFolder2 = editionFolderIn(platform::applicationSupportFolder(), *AppType);
    // The menu bar is built before any window exists.
    dispatcher_ = std::make_unique<platform::MenuDispatcher>(Menu::instance(), this);
    dispatcher_->setQuitHandler([this] { _MENUFileQuit_Action(); });
    connect(Menu::instance()->windowMenu(), &WindowMenuItem::iconizeRequested, this, &App::iconizeMainWindow);
    _ApplicationAddMenuHandlers();
    qApp->installEventFilter(this);

    // The suggestion windows offer the books of the open dictionary, and
    // Cancel in the new-entry window brings the main window back.
    suggestions_.bookList = [this](QStringList &names, QList<qint32> &ids) {
        lookups_.session().bookList(names, ids);
    };
    suggestions_.showMainWindow = [this] {
        if (started_ && !quitting_)
            mainWindow()->Show();
    };
    // While the end waits for a suggestion under way, its outcome goes to
    // standard error: the end takes every alert away.
    suggestions_.ending = [this] { return ending_ || quitting_; };
    preferences_.speechRate = []() -> std::optional<double> {
        const MainWindow *window = MainWindow::existing();
        if (window && window->voice())
            return window->voice()->rate();
        return std::nullopt;
    };
    preferences_.setAutomaticChecks = [this](bool on) {
        if (CheckTimer)
            CheckTimer->setMode(on ? Cron::ModeMultiple : Cron::ModeOff);
    };
    preferences_.refreshAppearance = [this] {
        if (hooks_.setThemeProperties)
            hooks_.setThemeProperties(QString());
    };
    // The File menu's item waits while a check runs; the update window's
    // Disable Checking shows the preferences window (not modally) on its
    // Update page, where automatic checking is turned off.
    updateCheck = std::make_unique<UpdateChecker>(settings, *AppType);
    connect(updateCheck.get(), &UpdateChecker::started, this, [] { Menu::MenuFileCheckUpdates()->setEnabled(false); });
    connect(updateCheck.get(), &UpdateChecker::finished, this, [] { Menu::MenuFileCheckUpdates()->setEnabled(true); });
    updateReporter_ = std::make_unique<UpdateCheckReporter>(windowServices(), *updateCheck);
    connect(updateReporter_.get(), &UpdateCheckReporter::disableCheckingRequested, this,
            [this] { PreferencesWD::instance(windowServices(), preferences_)->showPage(preferences::Update); });
    preferences_.updateCheck = updateCheck.get();
}

App::~App()
{
    // The run ends: the windows go before the services they were handed.
    windowsAtQuit().deleteAll();
    qApp->removeEventFilter(this);
    dispatcher_.reset();
    anAppExists = false;
}

WindowServices App::windowServices()
{
    WindowServices s(settings, system_);
    s.edition = AppType.get();
    s.menus = dispatcher_.get();
    s.windowMenu = Menu::instance()->windowMenu();
    s.speech = theSpeech.get();
    s.dataFolder = EIFolder2;
    s.suggestions = &suggestions_;
    s.unsavedAtQuit = [this](const platform::MessageRequest &request) { sayUnsavedAtQuit(request); };
    return s;
}

MainWindow *App::mainWindow()
{
    if (MainWindow *window = MainWindow::existing())
        return window;
    MainWindow *window = MainWindow::instance(windowServices(), lookups_.session());
    connect(window, &MainWindow::iconized, this, [this] { chiusura = true; });
    // A correction link shows the correction window as a sheet of the main
    // window, filled with the entry.
    connect(window, &MainWindow::correctionRequested, this,
            [this, window](const QString &headword, const QString &translation, const QString &keys,
                           const QString &book) {
                ModifyEntryWD *sheet = ModifyEntryWD::instance(windowServices());
                sheet->ShowWithin(window);
                sheet->setEntry(headword, translation, keys, book);
            });
    return window;
}

void App::iconizeMainWindow()
{
    // Also while the main window is hidden (closed): the mini window then
    // stands in for it all the same.
    if (started_ && !quitting_)
        mainWindow()->iconize();
}

void App::_ApplicationAddMenuHandlers()
{
    platform::MenuHandlers &h = menuHandlers();
    h.add(MenuName::MENUAppleAboutThisApplication, [this] { return _MENUAppleAboutThisApplication_Action(); });
    h.add(MenuName::MENUEditPreferences, [this] { return _MENUEditPreferences_Action(); });
    h.add(MenuName::MenuFileCheckUpdates, [this] { return _MenuFileCheckUpdates_Action(); });
    // No item bears this name: the quit item reaches the action through
    // the dispatcher's quit handling.
    h.add(MenuName::MENUFileQuit, [this] { return _MENUFileQuit_Action(); });
    h.add(MenuName::MENUHelp, [this] { return _MENUHelp_Action(); });
}

App::StartResult App::Event_Open()
{
    StartResult result = StartResult::Failed;
    try {
        result = runStartup();
    } catch (const VException &e) {
        // The main window could not open the dictionary file: say so in
        // plain words, with the engine's own words below as a sentence of
        // their own, and end in order.
        fail(Locales::kDictionaryCannotBeOpenedTEXT(),
             Locales::kDictionaryCannotBeOpenedTEXT2() + QStringLiteral("\n\n") + Globals::asSentence(e.message()),
             Locales::kSorryValentinaWasNotInitializedBTN());
        return StartResult::DictionaryUnreadable;
    } catch (const std::exception &e) {
        fail(Locales::kProgramCouldNotStartTEXT(), QString::fromUtf8(e.what()), QString());
        return StartResult::Failed;
    } catch (...) {
        fail(Locales::kProgramCouldNotStartTEXT(), QString(), QString());
        return StartResult::Failed;
    }
    // An end asked for while the start-up ran follows now.
    if (result == StartResult::Running && endPending_)
        endOnRequest();
    return result;
}

void App::fail(const QString &message, const QString &explanation, const QString &button)
{
    sayFailure(message, explanation, platform::AlertType::Stop, button);
    quit(1);
}

void App::sayFailure(const QString &message, const QString &explanation, platform::AlertType alertType,
                     const QString &button)
{
    // Said on standard error too, for a launch from a terminal or a script
    // that sees no window.
    sayOnStandardError(message, explanation);
    // At an end asked for from outside no one waits for an alert.
    if (endAsked_)
        return;
    alertWaits_ = true;
    showMessageBox(message, explanation, alertType, button);
    alertWaits_ = false;
}

void App::sayUnsavedAtQuit(const platform::MessageRequest &request)
{
    exitCode_ = 1;
    const auto *type = std::get_if<platform::AlertType>(&request.icon);
    sayFailure(request.message, request.explanation, type ? *type : platform::AlertType::Stop, request.defaultButton);
}

App::StartResult App::runStartup()
{
    // 1. Edition constants (derived when the application object was made).
    steps_ << QStringLiteral("edition");

    // 2. The dictionary file.
    percorsoDB = dictionaryFile();
    if (!QFileInfo::exists(percorsoDB)) {
        steps_ << QStringLiteral("no-dictionary");
        sayNoDictionary(system_);
        quit(1);
        return StartResult::NoDictionary;
    }
    // Reading and unsealing the file takes a while: a worker does it
    // meanwhile, and opening the database takes its image.
    databaseReadAhead = std::make_unique<ImageReadAhead>(percorsoDB, DatabaseKey::value());
    steps_ << QStringLiteral("dictionary");

    // 3. Menu texts with the application name.
    Menu::MENUAppleAboutThisApplication()->setText(AppType->addAppName(Locales::kMENUApple()));
    Menu::MENUFileChiudiProgramma()->setText(AppType->addAppName(Locales::kMENUFileQuit()));
    Menu::MENUHelp()->setText(AppType->addAppName(Locales::kMENUHelpManual2()));
    steps_ << QStringLiteral("menu-texts");

    // 4. Splash, shown modally for one second.
    hooks_.showSplash(system_);
    steps_ << QStringLiteral("splash");

    // 5. Colours: the lookup's own (LookupFormat), nothing to set here.

    // 6. Database engine.
    const qint64 cache = hooks_.startEngine(kEngineCacheBytes);
    steps_ << QStringLiteral("engine");
    if (cache == 0) {
        fail(Locales::kSorryValentinaWasNotInitializedTEXT(),
             Locales::kSorryValentinaWasNotInitializedTEXT2() + QStringLiteral(" (0)"),
             Locales::kSorryValentinaWasNotInitializedBTN());
        return StartResult::EngineFailed;
    }
    engineStarted_ = true;

    // 7. Application icon: the mask drawn into the English-Italian icon.
    const ResourceItems::Picture mask = ResourceItems::AppIconMask();
    const ResourceItems::Picture icon = ResourceItems::Icona_Italiano();
    if (mask && icon && !mask->isNull() && !icon->isNull()) {
        if (icon->format() != QImage::Format_ARGB32_Premultiplied)
            *icon = icon->convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(icon.get());
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(QRect(QPoint(0, 0), icon->size() / icon->devicePixelRatio()), *mask);
    }
    steps_ << QStringLiteral("icon");

    // 8. Speech: the synthesizer starts on a thread of its own and tells
    // when it is ready; nothing here waits for it.
    theSpeech = hooks_.makeSpeech ? hooks_.makeSpeech() : nullptr;
    if (theSpeech && !theSpeech->available() && !theSpeech->starting())
        theSpeech.reset();
    steps_ << QStringLiteral("speech");

    // 9. Per-user folders, with "Tarvex" around them; what an interrupted
    // save of an earlier run left behind goes. The preferences folder is
    // the one the launch holds (only "Tarvex" around it is closed here);
    // only without one is it made and opened here.
    if (preferencesHeld_.isHeld()) {
        platform::makePrivateFolder(QFileInfo(EIFolder).path());
    } else {
        makeFolder(EIFolder);
        preferencesHeld_ = platform::HeldFolder::open(EIFolder);
        if (!preferencesHeld_.isHeld())
            throw std::runtime_error(QStringLiteral("The folder \"%1\" could not be opened.")
                                         .arg(QDir::toNativeSeparators(EIFolder))
                                         .toStdString());
    }
    makeFolder(EIFolder2);
    platform::removeStaleTemporaryFiles(preferencesHeld_);
    platform::removeStaleTemporaryFiles(EIFolder2);
    // The numbers that style tables give fonts are kept across runs.
    FontRegistry::instance().setStorageFile(QDir(EIFolder2).filePath(QLatin1String(FontRegistry::kStorageFileName)));
    steps_ << QStringLiteral("folders");

    // 10. Preferences: read, written back at once.
    auto store = std::make_unique<TarvexPrefs>(preferencesHeld_.duplicate(), key(PrefKeys::kFileName),
                                               key(PrefKeys::kVersionName));
    switch (store->loadStatus()) {
    case PrefsLoadStatus::DamagedRestored:
        // The backup copy took the damaged file's place; the next start
        // reads it. This run ends without touching the store.
        steps_ << QStringLiteral("prefs-damaged");
        {
            const QString keptAside = store->setAsideFiles().join(QLatin1Char('\r'));
            store.reset();
            fail(Locales::kErrorPref(), keptAside, QString());
        }
        return StartResult::PrefsDamaged;
    case PrefsLoadStatus::Unreadable:
        sayFailure(Locales::kErrorPrefUnreadable(), store->loadMessage(), platform::AlertType::Note);
        break;
    case PrefsLoadStatus::DamagedStartedFresh:
        sayFailure(Locales::kErrorPrefSetAside(),
                   store->loadMessage() + QLatin1Char('\r') + store->setAsideFiles().join(QLatin1Char('\r')),
                   platform::AlertType::Note);
        break;
    case PrefsLoadStatus::Loaded:
    case PrefsLoadStatus::FirstRun:
        break;
    }
    prefs = std::move(store);
    settings.attach(prefs.get());
    // A write that fails now (a full disk) is said now, not first at the
    // quit, when the session's settings would be lost; the program runs on
    // and the quit tries again. A file that could not be read has been
    // said above.
    if (const PrefsWriteResult written = prefs->writeBackAtStart();
        !written.ok() && written.status != PrefsWriteStatus::FileNotRead)
        sayFailure(Locales::kErrorPrefCannotBeSaved(), written.message, platform::AlertType::Stop);
    const bool firstRun = prefs->isEmpty();
    steps_ << QStringLiteral("prefs");

    // 11. The global lists: the selected books and the unfound words are
    // the settings' own (empty on the first run).
    steps_ << QStringLiteral("globals");

    // 12. to 15. The main window with the dictionary open, the first run's
    // word and values or the saved state, its voice, and the start-up task
    // that fills the book popup once the start-up has returned. An engine
    // failure ends the start-up here. The speech values are stored and the
    // main window gets its voice once the synthesizer is ready, at once when
    // it already is.
    if (theSpeech) {
        connect(theSpeech.get(), &platform::SpeechSynthesizer::ready, this, &App::speechChanged);
        connect(theSpeech.get(), &platform::SpeechSynthesizer::failed, this, &App::speechChanged);
    }
    MainWindowStart{*mainWindow(), lookups_, settings, theSpeech.get()}.run(
        {percorsoDB, std::move(databaseReadAhead), EIFolder2, AppType.get()}, firstRun,
        [this] { hooks_.setThemeProperties(QString()); }, &steps_);

    // 16. The update-check timer: a tick that finds the daily check due
    // starts it.
    CheckTimer = std::make_unique<Cron>(60000);
    CheckTimer->setBackgroundCheck(updateCheck.get());
    CheckTimer->setMode(settings.autoCheckForUpdates() ? Cron::ModeMultiple : Cron::ModeOff);
    steps_ << QStringLiteral("update-timer");

    started_ = true;
    return StartResult::Running;
}

void App::speechChanged()
{
    if (quitting_ || !prefs)
        return;
    if (MainWindow *window = MainWindow::existing())
        MainWindowStart{*window, lookups_, settings, theSpeech.get()}.speechChanged();
}

void App::makeFolder(const QString &path)
{
    // The user's own, with "Tarvex" around it: what the program keeps there
    // (the unfound words among it) is for no one else. Folders an earlier
    // version made open to others are closed.
    if (!platform::makePrivateFolder(QFileInfo(path).path()) || !platform::makePrivateFolder(path))
        throw std::runtime_error(
            QStringLiteral("The folder \"%1\" could not be created.").arg(QDir::toNativeSeparators(path)).toStdString());
}

void App::quit(int exitCode)
{
    if (quitting_)
        return;
    quitting_ = true;
    // A launch from now on waits for this copy to end, and then runs.
    if (guard_)
        guard_->stopListening();
    exitCode_ = exitCode;
    windowsAtQuit().closeAll();
    Event_Close();
    QCoreApplication::exit(exitCode_);
}

void App::endOnRequest()
{
    // No one waits for an alert from now on: one that waits goes, its words
    // said on standard error (those of the start-up's and the quit's own
    // failures are there already), and so does every later one as it shows.
    endAsked_ = true;
    if (auto *alert = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
        if (!alertWaits_)
            sayOnStandardError(alert->text(), alert->informativeText());
        alert->reject();
    }
    if (quitting_)
        return;
    if (!started_) {
        endPending_ = true;
        return;
    }
    if (ending_ || !aSuggestionIsUnderWay()) {
        quit(0);
        return;
    }
    ending_ = true;
    std::fprintf(stderr, "dictionary: %s\n",
                 qPrintable(Globals::FormatString(Locales::kSuggestionEndWaitTEXT(), QStringLiteral("t"),
                                                  QString::number(kSendingAtEndMs / 1000))));
    auto *watch = new QTimer(this);
    const QDeadlineTimer deadline(kSendingAtEndMs);
    connect(watch, &QTimer::timeout, this, [this, watch, deadline] {
        if (aSuggestionIsUnderWay() && !deadline.hasExpired())
            return;
        watch->stop();
        // What is still under way is given up; its window says so as it goes.
        quit(0);
    });
    watch->start(50);
}

QString App::lostAtAnAbruptEnd() const
{
    if (closed_ || !started_)
        return {};
    QString lost = QStringLiteral("the last results view, the windows' places, the kind of search, the selected books"
                                  " and the settings changed since the start were not saved");
    for (const SuggestionForm *form : suggestionForms()) {
        if (const QString fate = form->fateAtAnEnd(); !fate.isEmpty())
            lost += QStringLiteral("; ")
                + Globals::FormatString(Locales::kSuggestionAbruptEndTEXT(), QStringLiteral("w"), fate);
    }
    return lost;
}

QuitOrder App::windowsAtQuit()
{
    // The correction sheet may be hidden with the main window; the main
    // window saves its state when it closes, also when hidden.
    QuitOrder order;
    order.then(ModifyEntryWD::existing()).then(IconizeWindow::existing());
    if (MainWindow *main = MainWindow::existing())
        order.then(main, [main] { main->closeForQuit(); });
    return order;
}

void App::forgetRunState()
{
    Menu::release();
    FontRegistry::instance().clear();
}

void App::Event_Close()
{
    if (closed_)
        return;
    closed_ = true;
    if (percorsoDB.isEmpty())
        return;
    // Only a start-up that finished has settings of its own to save: after
    // an early failure the file keeps what the last run saved.
    if (prefs && started_) {
        const PrefsWriteResult written =
            PrefKeys::saveAtQuit(*prefs, prefs->getIntArrValue(key(PrefKeys::kSelectedDictionaries)),
                                 prefs->getStringArrValue(key(PrefKeys::kUnfoundedWords)));
        if (!written.ok())
            sayUnsavedAtQuit({Locales::kErrorPrefNotSaved(), written.message, platform::AlertType::Stop, {}});
        else if (!preferencesHeld_.isInPlace())
            std::fprintf(stderr, "dictionary: the preferences folder was moved while the program ran: the settings"
                                 " were saved in it, in %s\n",
                         qPrintable(preferencesHeld_.path()));
    }
    // An image read ahead but never taken goes before the engine stops.
    databaseReadAhead.reset();
    if (engineStarted_) {
        hooks_.shutDownEngine();
        engineStarted_ = false;
    }
}

void App::enableMenuItems(platform::MenuItem &)
{
    Menu::MENUAppleAboutThisApplication()->setEnabled(true);
    Menu::EditPaste()->setEnabled(true);
    Menu::MENUEditPreferences()->setEnabled(true);
    Menu::MenuFileCheckUpdates()->setEnabled(!updateCheck->isRunning());
    Menu::MENUFileChiudiProgramma()->setEnabled(true);
}

bool App::Event_HandleAppleEvent(const QString &eventClass, const QString &eventID)
{
    if (eventClass == QLatin1String("appr")) {
        hooks_.setThemeProperties(eventID);
        return false;
    }
    if (eventClass == QLatin1String("aevt") && eventID == QLatin1String("rapp")) {
        // The start-up shows the main window itself.
        if (!started_ || quitting_)
            return false;
        mainWindow()->Show();
        if (!chiusura)
            return false;
        // Close the mini window when one is open; none is made only to be
        // closed.
        if (IconizeWindow *mini = IconizeWindow::existing())
            mini->close();
        return true;
    }
    return false;
}

bool App::_MENUAppleAboutThisApplication_Action()
{
    hooks_.showAbout(AppType->ApplicationName, system_);
    return false;
}

bool App::_MENUEditPreferences_Action()
{
    PreferencesWD *window = PreferencesWD::instance(windowServices(), preferences_);
    // A window that the update window's Disable Checking showed (not
    // modally) may lie behind the others, and a modal run does not show a
    // window that is shown already: hidden first, it comes back modally,
    // in front and active, where it was, with the user's unsaved choices.
    if (window->isVisible()) {
        const QPoint place = window->pos();
        window->hide();
        window->move(place);
    }
    system_.execModal(window);
    return false;
}

bool App::_MenuFileCheckUpdates_Action()
{
    // The item is disabled while a check runs; two checks never overlap.
    updateCheck->start(UpdateChecker::Origin::Menu);
    return false;
}

bool App::_MENUFileQuit_Action()
{
    // A suggestion under way keeps its window, and the program, until its
    // sending ends.
    if (aSuggestionIsUnderWay()) {
        system_.beep();
        return false;
    }
    if (ModifyEntryWD *w = ModifyEntryWD::existing(); w && QApplication::activeWindow() == w)
        w->close();
    quit(0);
    return false;
}

QString App::helpPageUrl(const QString &editionCode)
{
    const QString letters = editionCode.left(2);
    QString path;
    if (letters == QLatin1String("ei")) path = QStringLiteral("/english-italian_dictionary/manual");
    else if (letters == QLatin1String("eg")) path = QStringLiteral("/english-german_dictionary/manual");
    else if (letters == QLatin1String("es")) path = QStringLiteral("/english-spanish_dictionary/manual");
    else if (letters == QLatin1String("je")) path = QStringLiteral("/japanese-english_dictionary/help/");
    else return {};
    QString site = Locales::OurSiteURL();
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site + path;
}

QString App::dictionaryFile()
{
    return QDir(platform::dataDirectory()).filePath(QStringLiteral("database_01.vdb"));
}

namespace {
// Messages shown before the application object exists are titled with the
// program's name, as every message of the program.
AppTypeConst nameTheProgram()
{
    AppTypeConst edition;
    QCoreApplication::setApplicationName(edition.ApplicationName);
    return edition;
}

// A launch that does not run says why in a message titled with the
// program's name, and ends with status 1.
int refuseTheLaunch(platform::SystemServices &system, const QString &message, const QString &explanation)
{
    platform::MessageRequest request;
    request.message = nameTheProgram().addAppName(message);
    request.explanation = explanation;
    request.icon = platform::AlertType::Caution;
    system.showMessage(request);
    return 1;
}
} // namespace

void App::sayNoDictionary(platform::SystemServices &system)
{
    std::fprintf(stderr, "dictionary: No Dict available! (%s is missing)\n", qPrintable(dictionaryFile()));
    nameTheProgram();
    platform::MessageRequest request;
    request.message = QStringLiteral("No Dict available!");
    request.icon = platform::DialogIcon::Note;
    request.defaultButton = Locales::kSorryNoAvailableDictsQuitBTN();
    system.showMessage(request);
}

QString App::preferencesFolder()
{
    return editionFolderIn(platform::preferencesFolder(), AppTypeConst());
}

std::optional<int> App::refuseAnotherUsersFolders(const platform::SingleInstance::Inputs &inputs,
                                                  platform::SystemServices &system)
{
    const std::optional<platform::AnotherUsersFolder> folder = platform::anotherUsersFolderOnTheWay(
        {preferencesFolder(), editionFolderIn(platform::applicationSupportFolder(), AppTypeConst()),
         platform::SingleInstance::folderMadeFor(inputs)},
        inputs.uid);
    if (!folder)
        return std::nullopt;
    const QString message = AppTypeConst().addAppName(Locales::kFolderOfAnotherUserTEXT());
    const QString explanation =
        Locales::kFolderOfAnotherUserTEXT2() + QStringLiteral("\n\n")
        + QStringLiteral("The folder %1 is not a folder of this user: it belongs to %2 (uid %3).")
              .arg(QDir::toNativeSeparators(folder->path), folder->ownerName, QString::number(folder->owner));
    sayOnStandardError(message, explanation);
    return refuseTheLaunch(system, Locales::kFolderOfAnotherUserTEXT(), explanation);
}

std::optional<int> App::claimTheRun(platform::SingleInstance &guard, platform::SystemServices &system)
{
    using Role = platform::SingleInstance::Role;
    const Role role = guard.start(QStringLiteral("reopen"));
    if (!guard.problem().isEmpty())
        std::fprintf(stderr, "dictionary: the one-copy guard is not whole: %s\n", qPrintable(guard.problem()));
    QString message = Locales::kAnotherCopyRunsTEXT();
    QString explanation = Locales::kAnotherCopyRunsTEXT2();
    switch (role) {
    case Role::Running:
        return std::nullopt;
    case Role::HandedOver:
        return 0;
    case Role::Refused:
        break;
    case Role::Unanswered:
        explanation = Locales::kAnotherCopyDoesNotAnswerTEXT2();
        break;
    case Role::Ending:
        message = Locales::kAnotherCopyIsEndingTEXT();
        explanation = Locales::kAnotherCopyIsEndingTEXT2();
        break;
    case Role::Blocked:
        // Without the lock, a copy started from another environment would
        // not be found: this launch does not run.
        message = Locales::kLockFileUnusableTEXT();
        explanation = Locales::kLockFileUnusableTEXT2() + QStringLiteral("\n\n") + guard.problem();
        break;
    case Role::ReadOnly:
        // The run's settings would be lost at its end.
        message = Locales::kLockFileUnusableTEXT();
        explanation = Locales::kPreferencesFolderReadOnlyTEXT2() + QStringLiteral("\n\n") + guard.problem();
        break;
    }
    // A copy runs on these preferences, out of reach, or none can be ruled
    // out: this launch must not run beside it.
    return refuseTheLaunch(system, message, explanation);
}

bool App::_MENUHelp_Action()
{
    const QString url = helpPageUrl(QStringLiteral(EDITION_CODE));
    if (!url.isEmpty())
        system_.openUrl(QUrl(url));
    return false;
}

void App::showMessageBox(const QString &message, const QString &explanation, platform::AlertType alertType,
                         const QString &defaultButton)
{
    platform::MessageRequest request;
    request.message = message;
    request.explanation = explanation;
    request.icon = alertType;
    request.defaultButton = defaultButton;
    system_.showMessage(request);
}

bool App::eventFilter(QObject *watched, QEvent *event)
{
    // The session manager ends the program (and QCoreApplication::quit)
    // with a Quit event, whose own handling would close the windows, which
    // hide instead: the program ends in its own order.
    if (event->type() == QEvent::Quit && watched == qApp && !quitting_) {
        endOnRequest();
        return true;
    }
    // Asked to end, the program waits for no alert: one that shows (the
    // start-up's, say, on a full disk) is said on standard error and goes
    // as soon as its modal run has begun.
    if (endAsked_ && event->type() == QEvent::Show) {
        if (auto *alert = qobject_cast<QMessageBox *>(watched)) {
            sayOnStandardError(alert->text(), alert->informativeText());
            QTimer::singleShot(0, alert, &QDialog::reject);
        }
    }
    // The desktop's appearance changed: Qt tells every window; the theme
    // values are refreshed once.
    const QEvent::Type type = event->type();
    if ((type == QEvent::ApplicationPaletteChange && watched == qApp)
        || (type == QEvent::ThemeChange && watched->isWidgetType())) {
        if (!appearancePending_) {
            appearancePending_ = true;
            QTimer::singleShot(0, this, [this] {
                appearancePending_ = false;
                Event_HandleAppleEvent(QStringLiteral("appr"), QStringLiteral("thme"));
            });
        }
    }
    return QObject::eventFilter(watched, event);
}
