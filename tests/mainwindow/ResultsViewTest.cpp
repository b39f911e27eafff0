#include "MainWindowFixture.h"

#include "dictionary/CStyleData.h"
#include "dictionary/Lookup.h"
#include "dictionary/LookupQuery.h"
#include "support/ClickText.h"
#include "support/DarkDesktop.h"

#include <QFontInfo>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QUrlQuery>

#include <functional>

using mwtest::MainWindowTest;

namespace {

// The word a double-click at caret p selects.
QString wordAt(const QString &text, int p)
{
    int start = 0, length = 0;
    Select_Clicked_Word::wordBounds(text, p, &start, &length);
    return text.mid(start, length);
}

} // namespace

TEST(WordBounds, AccentsEszettHyphenAndEdges)
{
    struct Case {
        QString text;
        int caret;
        QString word;
    };
    const Case cases[] = {
        {QStringLiteral("the house, my home"), 6, QStringLiteral("house")},
        {QStringLiteral("the house, my home"), 9, QStringLiteral("house")},    // just before the comma
        {QStringLiteral("ein naïve Ångström"), 6, QStringLiteral("naïve")},
        {QStringLiteral("ein naïve Ångström"), 12, QStringLiteral("Ångström")},
        {QStringLiteral("Straße frei"), 2, QStringLiteral("Stra")},             // cut at ß
        {QStringLiteral("Straße frei"), 6, QStringLiteral("e")},
        {QStringLiteral("an e-mail@host.de"), 5, QStringLiteral("e-mail@host")},
        {QStringLiteral("x Ñandú\r"), 3, QStringLiteral("Ñandú")},
        {QStringLiteral("word at end"), 9, QStringLiteral("end")},              // runs to the end
        {QStringLiteral("a  b"), 2, QString()},                                 // between two blanks
        {QStringLiteral("façade 42"), 8, QStringLiteral("42")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wordAt(c.text, c.caret), c.word) << c.text.toStdString() << " @" << c.caret;
    EXPECT_TRUE(Select_Clicked_Word::isNotAletter(QChar(0x00DF)));   // ß
    EXPECT_TRUE(Select_Clicked_Word::isNotAletter(QChar(0x00E6)));   // æ
    EXPECT_FALSE(Select_Clicked_Word::isNotAletter(QChar(0xFB01)));  // ﬁ
    EXPECT_FALSE(Select_Clicked_Word::isNotAletter(QLatin1Char('-')));
}

TEST_F(MainWindowTest, DoubleClickOnAWordLooksItUp)
{
    start();
    find(QStringLiteral("Haus"));
    const QString text = resultsView(w)->Text();
    const int at = int(text.indexOf(QStringLiteral("house")));
    ASSERT_GE(at, 0);
    w->show();
    QCoreApplication::processEvents();
    const QPoint where = resultsView(w)->cursorRect([&] {
        QTextCursor c(resultsView(w)->document());
        c.setPosition(at + 2);
        return c;
    }()).center();
    QTest::mouseClick(resultsView(w)->viewport(), Qt::LeftButton, {}, where);
    QTest::mouseDClick(resultsView(w)->viewport(), Qt::LeftButton, {}, where);
    EXPECT_EQ(w->searchedString(), QStringLiteral("house"));
    EXPECT_EQ(searchField(w)->text(), QStringLiteral("house"));
    waitForLookup();
    EXPECT_EQ(session().history().count(), 2);
}

TEST_F(MainWindowTest, LinkClicksOpenTheEntrysSearches)
{
    start();
    find(QStringLiteral("Haus"));
    const QString text = resultsView(w)->Text();
    ASSERT_GE(session().resultMap().entryCount(), 2);
    const int google2 = int(text.indexOf(QStringLiteral("Google"), text.indexOf(QStringLiteral("Google")) + 1));
    const int images2 = int(text.indexOf(QStringLiteral("Images"), google2));
    const int bar2 = int(text.indexOf(QStringLiteral(" | "), google2));
    const QString second = session().resultMap().headword(2);

    struct Case {
        int character;   // the one clicked
        const char *path;   // nullptr: nothing opens
    };
    const Case cases[] = {
        {google2 + 2, "/search"},
        {google2, "/search"},               // first letter
        {google2 + 5, "/search"},           // last letter
        {images2 + 1, "/images"},
        {bar2, "/images"},                  // the separator
        {bar2 + 1, "/images"},
        {images2 + 5, "/images"},           // last letter
        {google2 - 1, nullptr},             // the book label's "] "
        {google2 - 2, nullptr},
        {images2 + 6, nullptr},             // the line end after the links
        {2, nullptr},                       // the headword
    };
    for (const Case &c : cases) {
        services.urls.clear();
        testsupport::clickCharacter(*resultsView(w), c.character);
        if (!c.path) {
            EXPECT_TRUE(services.urls.isEmpty()) << c.character;
            continue;
        }
        ASSERT_EQ(services.urls.size(), 1) << c.character;
        const QUrl url = services.urls.first();
        EXPECT_EQ(url.path(), QString::fromLatin1(c.path));
        EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), second);
    }
    EXPECT_EQ(services.beeps, 0);
}

TEST_F(MainWindowTest, LinkCountsOnlyMarkersInsideLinkTexts)
{
    start();
    // A book name holding "] G", then one entry whose links follow.
    const QString text = QStringLiteral("Odd] Go\r[Odd] Go] Google | Images\r");
    const QByteArray utf8 = text.toUtf8();
    CStyleData style;
    CStyleRun plain(0, int(utf8.indexOf("Google")));
    style.append(plain);
    CStyleRun grey(int(utf8.indexOf("Google")), int(QByteArray("Google | Images").size()));
    grey.TextColor = QColor(146, 146, 147);
    style.append(grey);
    CStyleRun tail(grey.Start + grey.Length, 1);
    style.append(tail);
    ResultMap map;
    map.add(QStringLiteral("W"), QStringLiteral("a&b=c d"));
    map.add(QStringLiteral("T"), QStringLiteral("x"));
    map.add(QStringLiteral("K"), QString());
    map.add(QStringLiteral("D"), QStringLiteral("Odd"));
    showSavedView(text, style.BinaryData(), map);

    testsupport::clickCharacter(*resultsView(w), int(text.indexOf(QStringLiteral("Google"))) + 1);
    ASSERT_EQ(services.urls.size(), 1);
    const QUrl url = services.urls.first();
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(url.host(), QStringLiteral("www.google.com"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QStringLiteral("a&b=c d"));
    EXPECT_FALSE(query.hasQueryItem(QStringLiteral("b")));   // the headword adds no parameter
    EXPECT_EQ(query.queryItemValue(QStringLiteral("btnG")), QStringLiteral("Google+Search"));

    // A result map without the counted entry (a restored view): nothing.
    services.urls.clear();
    showSavedView(text, style.BinaryData(), ResultMap());
    testsupport::clickCharacter(*resultsView(w), int(text.indexOf(QStringLiteral("Google"))) + 1);
    EXPECT_TRUE(services.urls.isEmpty());
}

// A click on an entry's correction link (a view written with correction
// links, as a start-up state file can hold one) asks for the correction of
// that entry with its items of the result map; an entry the map does not
// hold asks nothing.
TEST_F(MainWindowTest, CorrectionLinkAsksForTheCorrectionOfItsEntry)
{
    start();
    const LookupResult result = showStoredViewWithCorrectionLinks(12);
    const QString text = resultsView(w)->Text();
    const int first = int(text.indexOf(QStringLiteral("Suggest a Correction")));
    const int second = int(text.indexOf(QStringLiteral("Suggest a Correction"), first + 1));
    ASSERT_GT(second, first);
    ResultMap oneEntry;
    for (int i = 1; i <= 4; ++i)
        oneEntry.add(result.map.item(i).first, result.map.item(i).second);

    QSignalSpy asked(w, &MainWindow::correctionRequested);
    const struct {
        const char *what;
        const ResultMap &map;
        int character;   // the one clicked
        QStringList expected;   // empty: nothing asked
    } cases[] = {
        {"first entry", result.map, first + 3, {"Haus", "house; home", "Häuser", "Main Dictionary"}},
        {"second entry", result.map, second + 1, {"Hausfrau", "housewife", "", "Slang"}},
        {"its last letter", result.map, first + 19, {"Haus", "house; home", "Häuser", "Main Dictionary"}},
        {"the line end after it", result.map, first + 20, {}},
        {"the book label", result.map, second - 3, {}},
        {"a map without the entry", oneEntry, second + 1, {}},
        {"an empty map", ResultMap(), first + 3, {}},
    };
    for (const auto &c : cases) {
        showSavedView(result.textString(), result.style, c.map);
        asked.clear();
        services.urls.clear();
        testsupport::clickCharacter(*resultsView(w), c.character);
        EXPECT_TRUE(services.urls.isEmpty()) << c.what;
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(asked.isEmpty()) << c.what;
            continue;
        }
        ASSERT_EQ(asked.size(), 1) << c.what;
        QStringList got;
        for (const QVariant &v : asked.first())
            got << v.toString();
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST_F(MainWindowTest, SearchHostIsASetting)
{
    start();
    store->setValue(QStringLiteral("WebSearchHost"), QStringLiteral("search.example.org"));
    const QUrl web = w->searchUrl(QStringLiteral("C++ #1"), false);
    EXPECT_EQ(web.host(), QStringLiteral("search.example.org"));
    EXPECT_TRUE(web.toString(QUrl::FullyEncoded).contains(QStringLiteral("q=C%2B%2B%20%231&btnG=")));
    const QUrl images = w->searchUrl(QStringLiteral("Haus"), true);
    EXPECT_EQ(images.host(), QStringLiteral("www.google.com"));
    EXPECT_EQ(images.toString(QUrl::FullyEncoded),
              QStringLiteral("https://www.google.com/images?hl=en&q=Haus&btnG=Search+Images&gbv=2"));
}

TEST_F(MainWindowTest, ArrowKeysNeverOpenLinks)
{
    start();
    find(QStringLiteral("apple"));
    const QString text = resultsView(w)->Text();
    resultsView(w)->setCaret(int(text.indexOf(QStringLiteral("Google"))) - 1);
    services.urls.clear();
    resultsView(w)->setFocus();
    QTest::keyClick(resultsView(w), Qt::Key_Right);
    QTest::keyClick(resultsView(w), Qt::Key_Right);
    EXPECT_TRUE(services.urls.isEmpty());
    EXPECT_EQ(session().history().count(), 1);
}

TEST_F(MainWindowTest, ResultsViewIsReadOnly)
{
    start();
    find(QStringLiteral("apple"));
    const QString text = resultsView(w)->Text();
    resultsView(w)->setFocus();
    QTest::keyClicks(resultsView(w), QStringLiteral("xyz"));
    EXPECT_EQ(resultsView(w)->Text(), text);
}

TEST_F(MainWindowTest, StyleRunsCountUtf8BytesOnMultiByteText)
{
    start();
    // Two-, three- and four-byte characters before the styled word.
    const QString text = QString::fromUtf8("\xC3\x84\xC3\x9F\xE2\x82\xAC\xF0\x9F\x98\x80 bold\rend");
    const QByteArray utf8 = text.toUtf8();
    CStyleData style;
    style.append(CStyleRun(0, int(utf8.indexOf("bold"))));
    CStyleRun bold(int(utf8.indexOf("bold")), 4);
    bold.Bold = true;
    bold.TextColor = QColor(0, 0, 255);
    style.append(bold);
    style.append(CStyleRun(bold.Start + 4, int(utf8.size()) - bold.Start - 4));
    resultsView(w)->setTextAndStyle(text, style.BinaryData());

    const int at = int(text.indexOf(QStringLiteral("bold")));
    auto formatAt = [&](int position) {
        QTextCursor c(resultsView(w)->document());
        c.setPosition(position);
        c.setPosition(position + 1, QTextCursor::KeepAnchor);
        return c.charFormat();
    };
    EXPECT_FALSE(formatAt(at - 1).font().bold());
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(formatAt(at + i).font().bold()) << i;
        // Channels are stored as value x 256 and read back divided by 257.
        EXPECT_EQ(formatAt(at + i).foreground().color(), QColor(0, 0, 254));
    }
    EXPECT_FALSE(formatAt(at + 5).font().bold());   // after the line end

    // A damaged table leaves the text whole and plain.
    resultsView(w)->setTextAndStyle(text, QByteArray("\x05\x00garbage", 9));
    EXPECT_EQ(resultsView(w)->Text(), QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    EXPECT_FALSE(formatAt(at).font().bold());
}

// The sizes of the results text are pixels on the screen: the default 16
// shows 16 pixels high, as designed, so that the separator line fits.
TEST_F(MainWindowTest, ResultSizesArePixels)
{
    start();
    EXPECT_EQ(QFontInfo(resultsView(w)->font()).pixelSize(), 16);
    find(QStringLiteral("Haus"));
    QTextCursor cursor(resultsView(w)->document());
    cursor.setPosition(1);
    const QTextCharFormat headword = cursor.charFormat();
    EXPECT_TRUE(headword.font().bold());
    EXPECT_EQ(headword.property(QTextFormat::FontPixelSize).toInt(), 16);
    EXPECT_EQ(QFontInfo(headword.font()).pixelSize(), 16);
}

// Under a dark desktop theme the results keep the light page their styles
// are made for. Switched to the dark palette while the window shows, and
// made under it, every text of the window reads at 4.5:1 or more (or, where
// it reads at less under the default palette too, as well as there), and
// the entries keep the colours of the default palette, body, match, book
// and links apart: lookups of each kind, a stored view with correction
// links and one without styles (its text in the view's own text colour).
TEST_F(MainWindowTest, EveryEntryReadsUnderADarkDesktopTheme)
{
    using testsupport::TextReading;
    const auto lookUp = [this](int kind, const char *query) {
        return [this, kind, query] {
            kindPopup(w)->setCurrentIndex(kind);
            find(QString::fromUtf8(query));
        };
    };
    const auto storedView = [this] { showStoredViewWithCorrectionLinks(16); };
    const struct {
        const char *name;
        std::function<void()> show;
    } views[] = {
        {"begins with", lookUp(LookupQuery::BeginWith, "Haus")},
        {"equal", lookUp(LookupQuery::Equal, "house")},
        {"contains", lookUp(LookupQuery::Contain, "aus")},
        {"stored view", storedView},
        {"plain stored view",
         [this] { showSavedView(QStringLiteral("apple\rApfel <masc>\r"), QByteArray(), ResultMap()); }},
    };
    const auto resultsColours = [](const QList<TextReading> &readings) {
        QSet<QRgb> colours;
        for (const TextReading &r : readings)
            if (r.where.startsWith(QLatin1String("MainFLD:")))
                colours.insert(r.text.rgb());
        return colours;
    };

    start();
    w->show();
    QList<QList<TextReading>> light;
    for (const auto &view : views) {
        SCOPED_TRACE(view.name);
        view.show();
        light.append(testsupport::textReadings(w));
        ASSERT_FALSE(resultsColours(light.last()).isEmpty());
        const testsupport::DarkDesktop dark;
        const QList<TextReading> switched = testsupport::textReadings(w);
        testsupport::expectReadableInTheDark(light.last(), switched);
        EXPECT_EQ(resultsColours(switched), resultsColours(light.last()));
    }
    EXPECT_GE(resultsColours(light.first()).size(), 4) << "entries, match, book and links";
    stop();

    const testsupport::DarkDesktop dark;
    start();
    w->show();
    for (qsizetype i = 0; i < light.size(); ++i) {
        SCOPED_TRACE(views[i].name);
        views[i].show();
        testsupport::expectReadableInTheDark(light.at(i), testsupport::textReadings(w));
    }
}
