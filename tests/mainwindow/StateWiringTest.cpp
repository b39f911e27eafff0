#include "BooksSheetControls.h"
#include "FindDialogControls.h"
#include "MainWindowFixture.h"

#include "mainwindow/DictionaryChoice.h"
#include "mainwindow/FindFieldWindow.h"
#include "mainwindow/SafePopupMenu.h"
#include "mainwindow/SelectDictionariesWD.h"
#include "platform/gui/MenuNames.h"
#include "dictionary/StartupStateFile.h"
#include "prefs/PrefsIntArray.h"
#include "resources/Locales.h"
#include "resources/LocalizedTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <optional>

using mwtest::MainWindowTest;

namespace {

// The book names of the entries in a result map.
QSet<QString> booksOf(const ResultMap &map)
{
    QSet<QString> books;
    for (const ResultMap::Item &item : map.items())
        if (item.first == QLatin1String("D"))
            books.insert(item.second);
    return books;
}

} // namespace

TEST_F(MainWindowTest, QuitWritesTheViewOnDisplayAndTheNextRunShowsItAgain)
{
    start();
    find(QStringLiteral("Haus"));
    const QString hausText = resultsView(w)->Text();
    const QString hausStatus = status();
    const QPair<int, int> hausCounts{session().foundDisplayed(), session().foundReally()};
    ASSERT_FALSE(hausText.isEmpty());
    find(QStringLiteral("Straße"));
    ASSERT_NE(resultsView(w)->Text(), hausText);
    ASSERT_NE(session().foundDisplayed(), hausCounts.first);
    // Back: the view on display is Haus again, with its own counts.
    session().goBack();
    ASSERT_EQ(resultsView(w)->Text(), hausText);
    EXPECT_EQ(session().foundDisplayed(), hausCounts.first);
    EXPECT_EQ(session().foundReally(), hausCounts.second);

    const QString path = startupFile();
    stop();   // quitting closes the window, which writes the file

    ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::optional<StartupStateFile::State> state = StartupStateFile::decode(file.readAll());
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->foundDisplayed, hausCounts.first);
    EXPECT_EQ(state->foundReally, hausCounts.second);
    ASSERT_TRUE(state->view.has_value());
    EXPECT_EQ(state->view->query, QStringLiteral("Haus"));

    start();
    EXPECT_EQ(resultsView(w)->Text(), hausText);
    EXPECT_EQ(status(), hausStatus);
    EXPECT_EQ(session().foundDisplayed(), hausCounts.first);
    EXPECT_EQ(session().foundReally(), hausCounts.second);
    EXPECT_EQ(session().history().position(), 1);
    EXPECT_EQ(session().history().count(), 1);
    EXPECT_EQ(searchField(w)->text(), QStringLiteral("Haus"));
    EXPECT_EQ(session().resultMap().headword(1), QStringLiteral("Haus"));
    // The restored view's links work from its result map.
    EXPECT_EQ(session().history().current()->query, QStringLiteral("Haus"));
}

namespace {
// Starts the window with a lookup of "Haus" on display and puts a folder
// where the start-up state file goes, so that the view cannot be saved;
// the file's path.
QString startWithAViewThatCannotBeSaved(MainWindowTest &test)
{
    test.start();
    test.find(QStringLiteral("Haus"));
    const QString path = test.startupFile();
    QFile::remove(path);
    EXPECT_TRUE(QDir().mkpath(path));
    return path;
}
} // namespace

// A start-up state file that cannot be written (here a folder stands where
// it goes) is reported at quit, like the settings; a close that only hides
// the window reports nothing, since the quit writes the file again.
TEST_F(MainWindowTest, AStartUpStateThatCannotBeSavedIsReportedAtQuit)
{
    const QString path = startWithAViewThatCannotBeSaved(*this);

    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(services.messages.isEmpty());

    stop();
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages[0].message, Locales::kErrorStartupStateNotSaved());
    EXPECT_TRUE(services.messages[0].explanation.contains(path)) << services.messages[0].explanation.toStdString();
    EXPECT_EQ(services.messages[0].icon, platform::MessageIcon(platform::AlertType::Stop)) << "a failure's icon";
    EXPECT_TRUE(QFileInfo(path).isDir());
    QDir(path).removeRecursively();
}

// The quit's alert that the view could not be saved came before the
// lookups ended: a lookup under way ran on, and its result could reach the
// window, while the alert waited.
TEST_F(MainWindowTest, TheQuitEndsTheLookupsBeforeItsAlert)
{
    const QString path = startWithAViewThatCannotBeSaved(*this);
    searchField(w)->setText(QStringLiteral("Straße"));
    findButton(w)->click();
    ASSERT_TRUE(session().isRunning());
    std::optional<bool> runningAtTheAlert;
    services.whileShown = [&](const platform::MessageRequest &) { runningAtTheAlert = session().isRunning(); };

    stop();
    ASSERT_TRUE(runningAtTheAlert.has_value()) << "no alert";
    EXPECT_FALSE(*runningAtTheAlert);
    services.whileShown = {};
    QDir(path).removeRecursively();
}

TEST_F(MainWindowTest, AFirstStartShowsTheDefaultCopy)
{
    StartupStateFile::State state;
    state.foundDisplayed = 3;
    state.foundReally = 0;
    ResultMap map;
    for (const char *key : {"W", "T", "K", "D"})
        map.add(QString::fromLatin1(key), QStringLiteral("apple"));
    map.add(QStringLiteral("ParolaRicercata"), QStringLiteral("apple"));
    state.view = StartupStateFile::viewOf(QStringLiteral("apple\rApfel\r"), QString(), map);
    ASSERT_TRUE(StartupStateFile::write(data.filePath(StartupStateFile::fileName()), state));

    start();
    EXPECT_TRUE(resultsView(w)->Text().startsWith(QStringLiteral("apple"))) << resultsView(w)->Text().toStdString();
    // The edition's own count, not the copy's; the copy's where the edition
    // has none.
    const int shown = StartupStateFile::editionDefaultCounts(edition.versionCheckingTag).value_or(std::pair{3, 0}).first;
    EXPECT_EQ(session().foundDisplayed(), shown);
    EXPECT_EQ(status(), QStringLiteral("Found: %1").arg(shown));
    EXPECT_EQ(searchField(w)->text(), QStringLiteral("apple"));
    EXPECT_EQ(session().history().position(), 1);
    // Nothing was looked up: closing writes no user file.
    const QString path = startupFile();
    stop();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(MainWindowTest, ClosingWithoutALookupWritesNothing)
{
    start();
    const QString path = startupFile();
    QFile::remove(path);
    stop();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(MainWindowTest, UndoAfterBackDropsTheForwardEntries)
{
    start();
    find(QStringLiteral("Haus"));
    stop();
    start();
    const QString saved = resultsView(w)->Text();
    ASSERT_FALSE(saved.isEmpty());
    find(QStringLiteral("Straße"));
    find(QStringLiteral("Hausaufgabe"));
    ASSERT_EQ(session().history().count(), 3);
    session().goBack();
    ASSERT_EQ(session().history().position(), 2);

    ASSERT_TRUE(menus->choose(MenuName::MenuEditUndo, w));
    EXPECT_FALSE(session().canUndo());
    EXPECT_EQ(resultsView(w)->Text(), saved);
    EXPECT_EQ(searchField(w)->text(), QStringLiteral("Haus"));
    // The entry after Back's position is gone; the saved view is the newest.
    EXPECT_EQ(session().history().count(), 3);
    EXPECT_EQ(session().history().position(), 3);
    EXPECT_FALSE(session().history().canGoForward());
    EXPECT_EQ(session().history().entry(2)->query, QStringLiteral("Straße"));
    EXPECT_EQ(session().history().current()->query, QStringLiteral("Haus"));
    // Back from the restored view shows Straße with its counts.
    session().goBack();
    EXPECT_EQ(searchField(w)->text(), QStringLiteral("Straße"));
}

TEST_F(MainWindowTest, OneBookTickedInTheSheetRestrictsTheNextLookup)
{
    start();
    find(QStringLiteral("Haus"));
    const QSet<QString> everyBook = booksOf(session().resultMap());
    ASSERT_TRUE(everyBook.contains(QStringLiteral("Idioms"))) << everyBook.values().join(u',').toStdString();
    ASSERT_GE(everyBook.size(), 2);

    SafePopupMenu *popup = booksPopup(w);
    EXPECT_EQ(popup->objectName(), QStringLiteral("chooseDictFilePOP"));
    ASSERT_GT(popup->ListCount(), DictionaryChoice::kFirstBookRow);
    EXPECT_EQ(popup->ListIndex(), DictionaryChoice::kAllRow);

    // The user chooses "some dictionaries": the sheet opens on the window.
    popup->setListIndex(DictionaryChoice::kSomeRow);
    emit popup->activated(DictionaryChoice::kSomeRow);
    SelectDictionariesWD *sheet = SelectDictionariesWD::instance();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->parentWidget(), w);
    sheetcontrols::button(sheet, "DeselectAllBTN")->click();
    int idioms = -1;
    for (int row = 0; row < sheetcontrols::bookList(sheet)->count(); ++row)
        if (sheetcontrols::bookList(sheet)->item(row)->text() == QLatin1String("Idioms"))
            idioms = row;
    ASSERT_GE(idioms, 0);
    sheetcontrols::clickRow(sheet, idioms);
    const qint32 idiomsId = sheetcontrols::bookId(sheet, idioms);
    sheetcontrols::button(sheet, "OkBTN")->click();
    QCoreApplication::processEvents();

    EXPECT_EQ(settings.selectedBooks(), QList<qint32>{idiomsId});
    EXPECT_EQ(popup->itemText(popup->ListIndex()), QStringLiteral("Idioms"));

    find(QStringLiteral("Haus"));
    EXPECT_EQ(booksOf(session().resultMap()), QSet<QString>{QStringLiteral("Idioms")});

    // The start-up refill keeps the choice.
    w->updateChooseDictFilePOP();
    EXPECT_EQ(settings.selectedBooks(), QList<qint32>{idiomsId});
    EXPECT_EQ(popup->itemText(popup->ListIndex()), QStringLiteral("Idioms"));

    // The choice survives a restart and shows in the refilled popup.
    stop();
    start();
    QCoreApplication::processEvents();   // the start-up's refill of the popup
    EXPECT_EQ(settings.selectedBooks(), QList<qint32>{idiomsId});
    popup = booksPopup(w);
    EXPECT_EQ(popup->itemText(popup->ListIndex()), QStringLiteral("Idioms"));
    find(QStringLiteral("Haus"));
    EXPECT_EQ(booksOf(session().resultMap()), QSet<QString>{QStringLiteral("Idioms")});

    // "all the dictionaries" empties the choice again.
    popup->setListIndex(DictionaryChoice::kAllRow);
    emit popup->activated(DictionaryChoice::kAllRow);
    EXPECT_TRUE(settings.selectedBooks().isEmpty());
}

// Leaving the sheet without OK keeps the stored books, and the popup shows
// them again instead of "some dictionaries".
TEST_F(MainWindowTest, LeavingTheSheetWithoutOkKeepsTheStoredBooks)
{
    start();
    SafePopupMenu *popup = booksPopup(w);
    popup->setListIndex(DictionaryChoice::kFirstBookRow);
    emit popup->activated(DictionaryChoice::kFirstBookRow);
    const QList<qint32> stored = settings.selectedBooks();
    ASSERT_EQ(stored.size(), 1);

    enum Way { Cancel, Escape, CloseBox };
    for (const Way way : {Cancel, Escape, CloseBox}) {
        SCOPED_TRACE(int(way));
        popup->setListIndex(DictionaryChoice::kSomeRow);
        emit popup->activated(DictionaryChoice::kSomeRow);
        SelectDictionariesWD *sheet = SelectDictionariesWD::instance();
        ASSERT_TRUE(sheet->isVisible());
        sheetcontrols::button(sheet, "SelectAllBTN")->click();
        switch (way) {
        case Cancel: sheetcontrols::button(sheet, "CancelBTN")->click(); break;
        case Escape: QTest::keyClick(sheet, Qt::Key_Escape); break;
        case CloseBox: sheet->close(); break;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(SelectDictionariesWD::existing(), nullptr);
        EXPECT_EQ(settings.selectedBooks(), stored);
        EXPECT_EQ(popup->ListIndex(), DictionaryChoice::kFirstBookRow);
    }
}

TEST_F(MainWindowTest, FindInTheResultsViewSelectsTheText)
{
    start();
    // An empty view: Find beeps and opens no dialog.
    {
        const AvoidClickWord::Holder hold(resultsView(w)->avoidClickWord);
        resultsView(w)->setTextAndStyle(QString(), QByteArray());
    }
    const int beeps = services.beeps;
    ASSERT_TRUE(menus->choose(MenuName::MenuEditFind, w));
    EXPECT_EQ(services.beeps, beeps + 1);
    EXPECT_EQ(FindFieldWindow::existing(), nullptr);

    find(QStringLiteral("Haus"));
    const QString text = resultsView(w)->Text();
    const int first = int(text.indexOf(QStringLiteral("house"), 0, Qt::CaseInsensitive));
    ASSERT_GE(first, 0);

    ASSERT_TRUE(menus->choose(MenuName::MenuEditFind, w));
    FindFieldWindow *dialog = FindFieldWindow::existing();
    ASSERT_NE(dialog, nullptr);
    finddialog::field(dialog)->setText(QStringLiteral("HOUSE"));
    finddialog::button(dialog, "FindBTN")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->searchedString(), QStringLiteral("HOUSE"));
    EXPECT_EQ(resultsView(w)->selStart(), first);
    EXPECT_EQ(resultsView(w)->selLength(), 5);
    // Finding moved the selection without a lookup of the selected word.
    EXPECT_FALSE(session().isRunning());
    EXPECT_FALSE(resultsView(w)->avoidClickWord.isSet());

    // Find Again goes on after the selection.
    const int second = int(text.indexOf(QStringLiteral("house"), first + 5, Qt::CaseInsensitive));
    ASSERT_GT(second, first);
    ASSERT_TRUE(menus->choose(MenuName::MenuEditFindAgain, w));
    EXPECT_EQ(resultsView(w)->selStart(), second);
    EXPECT_EQ(resultsView(w)->selLength(), 5);
}

TEST_F(MainWindowTest, FindAgainWithoutASearchedTextOpensTheDialog)
{
    start();
    // A view brought back from the last run: nothing was looked up or found.
    showSavedView(QStringLiteral("Haus\rhouse\r"), QByteArray(), ResultMap());
    ASSERT_TRUE(w->searchedString().isEmpty());
    ASSERT_TRUE(menus->choose(MenuName::MenuEditFindAgain, w));
    FindFieldWindow *dialog = FindFieldWindow::existing();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(finddialog::field(dialog)->text().isEmpty());
    finddialog::button(dialog, "CnacelBTN")->click();
}

TEST_F(MainWindowTest, AFindDuringALookupKeepsClicksOffUntilTheResultArrives)
{
    start();
    find(QStringLiteral("Haus"));
    searchField(w)->setText(QStringLiteral("Straße"));
    findButton(w)->click();
    // The result reaches the window through its event loop only.
    ASSERT_TRUE(session().isRunning());
    EXPECT_TRUE(resultsView(w)->avoidClickWord.isSet());
    // The find dialog keeps its text as the searched text.
    ASSERT_TRUE(menus->choose(MenuName::MenuEditFind, w));
    FindFieldWindow *dialog = FindFieldWindow::existing();
    ASSERT_NE(dialog, nullptr);
    finddialog::field(dialog)->setText(QStringLiteral("house"));
    finddialog::button(dialog, "FindBTN")->click();
    EXPECT_EQ(w->searchedString(), QStringLiteral("house"));
    resultsView(w)->setCaret(0);
    ASSERT_TRUE(menus->choose(MenuName::MenuEditFindAgain, w));
    EXPECT_GT(resultsView(w)->selLength(), 0);   // found in the view still shown
    EXPECT_TRUE(resultsView(w)->avoidClickWord.isSet());
    waitForLookup();
    EXPECT_FALSE(resultsView(w)->avoidClickWord.isSet());
}

// The built-in books carry their names in the interface language in the
// popup and in the selection sheet.
TEST_F(MainWindowTest, BuiltInBooksAreNamedInTheInterfaceLanguage)
{
    QDir(data.path()).mkpath(QStringLiteral("locales"));
    {
        QFile file(data.filePath(QStringLiteral("locales/zz.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Locales.kMainWDchooseDictFilePOP2 = \"Redewendungen\"\n"
                   "Locales.kMainWDchooseDictFilePOP3 = \"Hauptwoerterbuch\"\n");
    }
    resources::setInterfaceLanguage(QStringLiteral("zz"));
    resources::reloadLocalizedTexts();
    start();
    QStringList rows;
    for (int i = 0; i < booksPopup(w)->count(); ++i)
        rows << booksPopup(w)->itemText(i);
    resources::setInterfaceLanguage(QString());
    resources::reloadLocalizedTexts();
    EXPECT_TRUE(rows.contains(QStringLiteral("Redewendungen"))) << rows.join(u',').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("Hauptwoerterbuch"))) << rows.join(u',').toStdString();
    EXPECT_FALSE(rows.contains(QStringLiteral("Main Dictionary")));
}
