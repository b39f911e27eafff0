#include "MainWindowFixture.h"
#include "resources/Locales.h"

#include "prefs/PrefKeys.h"
#include "support/DarkDesktop.h"
#include "support/InterfaceLanguage.h"

#include <QComboBox>
#include <QProgressBar>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QWindow>

using mwtest::MainWindowTest;

TEST_F(MainWindowTest, StatusLabelTexts)
{
    start();
    // Opening reads the start-up state; with neither the user's file nor a
    // default copy the counts are (0, 0).
    EXPECT_EQ(status(), QStringLiteral("Found: 0"));
    // The label follows the counts of the view the session shows.
    struct Case {
        int displayed, really;
        const char *text;
    };
    const Case cases[] = {
        {7, 0, "Found: 7"},
        {120, 121, "Found 121, displayed 120"},
        {120, 1234567, "Found 1,234,567, displayed 120"},
        {0, 0, "Found: 0"},
    };
    for (const Case &c : cases) {
        showSavedView(QStringLiteral("apple\r"), QByteArray(), ResultMap(), c.displayed, c.really);
        EXPECT_EQ(status(), QString::fromLatin1(c.text)) << c.displayed << " " << c.really;
        EXPECT_EQ(session().foundDisplayed(), c.displayed);
        EXPECT_EQ(session().foundReally(), c.really);
    }
}

// Under a dark desktop theme the status label's text as drawn, at its
// brightest pixel, reads at 4.5:1 or more on the page it stands on,
// whatever the counts it shows: switched to the dark palette while the
// window shows and made under it. Under the default palette it keeps its
// grey.
TEST_F(MainWindowTest, TheStatusLabelAsDrawnReadsUnderADarkDesktopTheme)
{
    const struct {
        int displayed, really;
    } counts[] = {{0, 0}, {7, 0}, {88, 0}, {120, 1838}, {120, 1234567}};
    const auto drawn = [this] {
        QCoreApplication::processEvents();
        const QImage shown = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QLabel *label = panelLabel(w, 0);
        // (The label's ends lie under the links panel's triangle.)
        const QSize text = label->fontMetrics().size(Qt::TextSingleLine, label->text()) + QSize(4, 0);
        const QRect area = QStyle::alignedRect(Qt::LeftToRight, label->alignment(), text, label->rect())
                               .translated(label->mapTo(w, QPoint(0, 0)));
        return testsupport::TextReading{label->text(), testsupport::brightestColour(shown, area),
                                        testsupport::mostCommonColour(shown, area)};
    };
    const auto show = [this](int displayed, int really) {
        showSavedView(QStringLiteral("apple\r"), QByteArray(), ResultMap(), displayed, really);
    };

    start();
    w->show();
    for (const auto &c : counts) {
        show(c.displayed, c.really);
        EXPECT_EQ(panelLabel(w, 0)->palette().color(QPalette::WindowText), QColor(147, 147, 147));
        const testsupport::DarkDesktop dark;
        const testsupport::TextReading reading = drawn();
        EXPECT_GE(reading.ratio(), testsupport::kReadableRatio) << reading;
    }
    stop();

    const testsupport::DarkDesktop dark;
    start();
    w->show();
    for (const auto &c : counts) {
        show(c.displayed, c.really);
        const testsupport::TextReading reading = drawn();
        EXPECT_GE(reading.ratio(), testsupport::kReadableRatio) << reading;
    }
}

TEST_F(MainWindowTest, TypingAWordAndReturnShowsStyledEntries)
{
    start();
    searchField(w)->setFocus();
    searchField(w)->clear();
    QTest::keyClicks(searchField(w), QStringLiteral("Haus"));
    QTest::keyClick(searchField(w), Qt::Key_Return);
    EXPECT_EQ(w->searchedString(), QStringLiteral("Haus"));
    waitForLookup();

    EXPECT_TRUE(status().startsWith(QStringLiteral("Found: "))) << status().toStdString();
    EXPECT_GE(session().foundDisplayed(), 2);
    const QString text = resultsView(w)->Text();
    EXPECT_TRUE(text.trimmed().startsWith(QStringLiteral("Haus\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Google | Images")));
    EXPECT_EQ(session().resultMap().headword(1), QStringLiteral("Haus"));
    EXPECT_EQ(session().history().count(), 1);
    EXPECT_FALSE(busyArrows(w)->isVisible());
    // The headword is bold; the link texts are drawn in the link grey (its
    // channels as stored, divided by 257) and carry the first entry's links.
    resultsView(w)->setCaret(1);
    EXPECT_TRUE(resultsView(w)->textCursor().charFormat().font().bold());
    EXPECT_FALSE(resultsView(w)->textCursor().charFormat().hasProperty(Select_Clicked_Word::kLinkKindProperty));
    resultsView(w)->setCaret(int(text.indexOf(QStringLiteral("Google"))) + 1);
    const QTextCharFormat link = resultsView(w)->textCursor().charFormat();
    EXPECT_EQ(link.foreground().color(), QColor(145, 145, 146));
    EXPECT_EQ(link.intProperty(Select_Clicked_Word::kLinkKindProperty), int(Select_Clicked_Word::LinkKind::WebSearch));
    EXPECT_EQ(link.intProperty(Select_Clicked_Word::kLinkEntryProperty), 1);
    // The search field's text is selected whole when the lookup ends.
    EXPECT_EQ(searchField(w)->selectedText(), QStringLiteral("Haus"));
    EXPECT_EQ(services.beeps, 0);
}

TEST_F(MainWindowTest, EmptyAndBlankQueries)
{
    start();
    find(QStringLiteral("apple"));
    const QString shown = resultsView(w)->Text();
    const QString label = status();

    searchField(w)->clear();
    findButton(w)->click();
    EXPECT_EQ(services.beeps, 1);
    EXPECT_EQ(w->searchedString(), QStringLiteral("apple"));
    EXPECT_FALSE(session().isRunning());

    searchField(w)->setText(QStringLiteral("   "));
    findButton(w)->click();
    EXPECT_EQ(w->searchedString(), QStringLiteral("   "));
    waitForLookup();
    EXPECT_EQ(services.beeps, 2);
    EXPECT_EQ(resultsView(w)->Text(), shown);
    EXPECT_EQ(status(), label);
}

TEST_F(MainWindowTest, NothingFoundBeepsAndShowsTheCurrentEntryAgain)
{
    start();
    find(QStringLiteral("apple"));
    const QString shown = resultsView(w)->Text();
    find(QStringLiteral("zzzzqx"));
    EXPECT_EQ(services.beeps, 1);
    EXPECT_EQ(resultsView(w)->Text(), shown);
    EXPECT_EQ(session().history().count(), 1);
    EXPECT_EQ(session().resultMap().value(QStringLiteral("ParolaRicercata")), QStringLiteral("apple"));
    EXPECT_EQ(searchField(w)->text(), QStringLiteral("zzzzqx"));   // the field keeps the query
    EXPECT_TRUE(services.messages.isEmpty());
}

TEST_F(MainWindowTest, ClipboardLookups)
{
    start();
    struct Case {
        QString clipboard;
        QString query;
    };
    const Case cases[] = {
        {QStringLiteral("  Haus und Hof"), QStringLiteral("Haus")},
        {QString(40, QLatin1Char('a')), QString(30, QLatin1Char('a'))},
        {QStringLiteral("Haus\tHof und mehr"), QStringLiteral("Haus\tHof")},
        {QStringLiteral("apple"), QStringLiteral("apple")},
        {QString(30, QLatin1Char(' ')) + QStringLiteral("ab cd"), QString()},
        // Characters, not UTF-16 units: a character outside the basic plane
        // is kept whole, and 30 of them are kept.
        {QString(29, QLatin1Char('a')) + QStringLiteral("\U0001D11E tail"),
         QString(29, QLatin1Char('a')) + QStringLiteral("\U0001D11E")},
        {QStringLiteral("\U0001D11E").repeated(35), QStringLiteral("\U0001D11E").repeated(30)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MainWindow::clipboardQuery(c.clipboard), c.query) << c.clipboard.toStdString();

    services.clipboard = QStringLiteral("  Haus und Hof");
    toolItem(w, "FindClipboardBTN")->trigger();
    EXPECT_EQ(w->searchedString(), QStringLiteral("Haus"));
    EXPECT_EQ(searchField(w)->text(), QStringLiteral("Haus"));
    waitForLookup();
    EXPECT_EQ(session().resultMap().headword(1), QStringLiteral("Haus"));

    // All blanks: the empty query reaches the lookup, which beeps.
    services.clipboard = QString(30, QLatin1Char(' ')) + QStringLiteral("ab cd");
    toolItem(w, "FindClipboardBTN")->trigger();
    waitForLookup();
    EXPECT_EQ(services.beeps, 1);
    EXPECT_EQ(searchField(w)->text(), QString());

    // No text on the clipboard: one beep, nothing changes.
    searchField(w)->setText(QStringLiteral("keep"));
    services.clipboard.clear();
    toolItem(w, "FindClipboardBTN")->trigger();
    EXPECT_EQ(services.beeps, 2);
    EXPECT_EQ(searchField(w)->text(), QStringLiteral("keep"));
    EXPECT_EQ(w->searchedString(), QString());
}

TEST_F(MainWindowTest, KindOfSearchRowsAndSavedRow)
{
    start();
    ASSERT_EQ(kindPopup(w)->count(), 4);
    EXPECT_TRUE(kindPopup(w)->itemText(1).isEmpty());   // the separator
    EXPECT_EQ(kindPopup(w)->itemText(0), QStringLiteral("begin with"));
    EXPECT_EQ(kindPopup(w)->itemText(3), QStringLiteral("contain"));
    kindPopup(w)->setCurrentIndex(3);
    EXPECT_FALSE(session().isRunning());   // choosing starts nothing
    find(QStringLiteral("aus"));
    // "contain" finds entries that only hold the query inside.
    EXPECT_TRUE(resultsView(w)->Text().contains(QStringLiteral("Hausaufgabe")));
    EXPECT_TRUE(resultsView(w)->Text().contains(QStringLiteral("Haus\n")));
}

// A contextual click (the secondary button, or the primary one with
// Control) on the background of the search bar or of the links panel tells
// in a plain box whether the busy indicator shows. A plain click there, and
// any click that a control takes, shows nothing; none changes the search
// field's text, and a click on the background leaves its selection.
TEST_F(MainWindowTest, AContextualClickOnTheBackgroundTellsWhetherTheBusyIndicatorShows)
{
    start();
    QWidget *content = w->centralWidget();
    const QRect link1 = panelLabel(w, 1)->geometry();
    const QPoint searchBar = content->mapTo(w, QPoint(300, 40));
    const QPoint linksPanel = controlGroup(w)->mapTo(w, QPoint(link1.left() - 5, link1.center().y()));
    for (const QPoint &background : {searchBar, linksPanel})
        ASSERT_EQ(w->childAt(background), controlGroup(w)) << "the group's own background";
    const auto centreOf = [this](QWidget *control) { return control->mapTo(w, control->rect().center()); };
    const struct {
        const char *where;
        QPoint at;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        bool tells;
    } cases[] = {
        {"search bar, secondary button", searchBar, Qt::RightButton, {}, true},
        {"search bar, Control and the primary button", searchBar, Qt::LeftButton, Qt::ControlModifier, true},
        {"links panel, secondary button", linksPanel, Qt::RightButton, {}, true},
        {"search bar, primary button", searchBar, Qt::LeftButton, {}, false},
        {"links panel, primary button", linksPanel, Qt::LeftButton, {}, false},
        {"a link label", centreOf(panelLabel(w, 1)), Qt::RightButton, {}, false},
        {"the caption of the books", centreOf(control<QLabel>(w, QStringLiteral("text1"))), Qt::RightButton, {}, false},
        {"the status label", centreOf(panelLabel(w, 0)), Qt::RightButton, {}, false},
        {"the Find button", centreOf(findButton(w)), Qt::RightButton, {}, false},
    };
    searchField(w)->setText(QStringLiteral("Haus"));
    searchField(w)->selectAll();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        services.messages.clear();
        QTest::mouseClick(w->windowHandle(), c.button, c.modifiers, c.at);
        if (c.tells) {
            ASSERT_EQ(services.messages.size(), 1);
            EXPECT_EQ(services.messages[0].message, QStringLiteral("Invisible"));
            EXPECT_TRUE(services.messages[0].explanation.isEmpty());
            EXPECT_EQ(services.messages[0].icon, platform::MessageIcon(platform::AlertType::Plain));
        } else {
            EXPECT_TRUE(services.messages.isEmpty());
        }
        EXPECT_EQ(searchField(w)->text(), QStringLiteral("Haus"));
        // A control may take the focus; the background never does.
        if (w->childAt(c.at) == controlGroup(w)) {
            EXPECT_EQ(searchField(w)->selectedText(), QStringLiteral("Haus"));
        }
    }

    // While a lookup runs, the indicator shows.
    services.messages.clear();
    findButton(w)->click();
    ASSERT_TRUE(session().isRunning());
    ASSERT_TRUE(busyArrows(w)->isVisible());
    QTest::mousePress(w->windowHandle(), Qt::RightButton, {}, searchBar);
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages[0].message, QStringLiteral("Visible"));
    QTest::mouseRelease(w->windowHandle(), Qt::RightButton, {}, searchBar);
    waitForLookup();
    EXPECT_EQ(services.messages.size(), 1);
}

// The two words of that box are the interface language's, as every other
// text of the window.
TEST_F(MainWindowTest, TheBusyIndicatorIsToldOfInTheInterfaceLanguage)
{
    const testsupport::InterfaceLanguage language(data.path(),
                                                  "Locales.kMainWDBusyIndicatorVisible = \"Sichtbar\"\n"
                                                  "Locales.kMainWDBusyIndicatorInvisible = \"Unsichtbar\"\n");
    ASSERT_TRUE(language.written());
    start();
    const QPoint searchBar = w->centralWidget()->mapTo(w, QPoint(300, 40));
    ASSERT_EQ(w->childAt(searchBar), controlGroup(w));
    QTest::mouseClick(w->windowHandle(), Qt::RightButton, {}, searchBar);
    searchField(w)->setText(QStringLiteral("Haus"));
    findButton(w)->click();
    ASSERT_TRUE(busyArrows(w)->isVisible());
    QTest::mousePress(w->windowHandle(), Qt::RightButton, {}, searchBar);
    QTest::mouseRelease(w->windowHandle(), Qt::RightButton, {}, searchBar);
    waitForLookup();
    ASSERT_EQ(services.messages.size(), 2);
    EXPECT_EQ(services.messages[0].message, QStringLiteral("Unsichtbar"));
    EXPECT_EQ(services.messages[1].message, QStringLiteral("Sichtbar"));
}

// A word too long to be looked up is said so in the program's words (as any
// lookup that fails), and the view stays as it was.
TEST_F(MainWindowTest, AWordTooLongIsSaidInTheProgramsWords)
{
    start();
    find(QStringLiteral("Haus"));
    const QString shown = resultsView(w)->Text();
    find(QString(1500, QLatin1Char('a')));
    ASSERT_EQ(services.messages.size(), 1);
    EXPECT_EQ(services.messages[0].message, Locales::kMainWDQueryTooLongTEXT());
    EXPECT_EQ(resultsView(w)->Text(), shown);
    EXPECT_FALSE(busyArrows(w)->isVisible());
}
