// The results view alone, on a real widget: how it draws a style table and
// what its clicks ask for.
#include "dictionary/CStyleData.h"
#include "dictionary/Lookup.h"
#include "dictionary/ResultLinks.h"
#include "mainwindow/Select_Clicked_Word.h"
#include "prefs/Settings.h"
#include "support/ClickText.h"

#include <QFontInfo>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <utility>

namespace {

using LinkKind = Select_Clicked_Word::LinkKind;
using testsupport::clickCharacter;
using testsupport::doubleClickCharacter;

// What the view asked of its window.
struct Asked {
    QList<std::pair<int, LinkKind>> links;
    QStringList words;
};

// A shown results view that records what its clicks ask.
struct RecordingView {
    Select_Clicked_Word view;
    Asked asked;

    RecordingView()
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(16);
        view.setFont(font);
        view.resize(681, 265);
        view.onLink = [this](int entry, LinkKind kind) { asked.links.append({entry, kind}); };
        view.onWord = [this](const QString &word) { asked.words.append(word); };
        view.show();
    }
};

// A result text written piece by piece, each piece one style run.
struct Piece {
    const char *text;
    QColor colour;
    bool bold = false;
};

struct Written {
    QString text;
    QByteArray style;
    QList<int> starts;   // each piece's first character
};

Written write(std::initializer_list<Piece> pieces)
{
    Written w;
    CStyleData style;
    QByteArray utf8;
    for (const Piece &p : pieces) {
        w.starts.append(int(w.text.size()));
        CStyleRun run(int(utf8.size()), int(qstrlen(p.text)));
        run.TextFont = QStringLiteral("DejaVu Sans");
        run.TextSize = 16;
        run.TextColor = p.colour;
        run.Bold = p.bold;
        style.append(run);
        utf8 += p.text;
        w.text += QString::fromUtf8(p.text);
    }
    w.style = style.BinaryData();
    return w;
}

// The format of the character at position.
QTextCharFormat formatAt(const Select_Clicked_Word &view, int position)
{
    QTextCursor c(view.document());
    c.setPosition(position);
    c.setPosition(position + 1, QTextCursor::KeepAnchor);
    return c.charFormat();
}

// The pixel size the character at position is drawn in.
int pixelSizeAt(const Select_Clicked_Word &view, int position)
{
    return QFontInfo(formatAt(view, position).font().resolve(view.document()->defaultFont())).pixelSize();
}

} // namespace

// A run's size is pixels on the screen; a size no screen shows (a damaged
// or foreign table) is drawn in the view's own size, not frozen into
// huge or unreadable text.
TEST(SelectClickedWord, RunSizesOutsideTheShownRangeDrawInTheViewsSize)
{
    Select_Clicked_Word view;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    view.setFont(font);
    const QString text = QStringLiteral("  Haus\r");
    const struct {
        int size;
        int drawn;
    } cases[] = {
        {Settings::kSmallestResultsSize, Settings::kSmallestResultsSize},
        {24, 24},
        {Settings::kLargestResultsSize, Settings::kLargestResultsSize},
        {Settings::kLargestResultsSize + 1, 16},
        {2000, 16},
        {32767, 16},
        {Settings::kSmallestResultsSize - 1, 16},
        {1, 16},
        {0, 16},
        {-12, 16},
    };
    for (const auto &c : cases) {
        CStyleData style;
        CStyleRun run(0, int(text.size()));
        run.TextFont = QStringLiteral("DejaVu Sans");
        run.TextSize = c.size;
        run.Bold = true;
        style.append(run);
        view.setTextAndStyle(text, style.BinaryData());
        EXPECT_EQ(pixelSizeAt(view, 3), c.drawn) << c.size;
        EXPECT_TRUE(formatAt(view, 3).font().bold()) << c.size;   // the rest of the run still applies
    }
}

namespace {

const QColor kBlack(0, 0, 0);
const QColor kGreen(0, 180, 0);

// Two entries as the lookup lays them out, each with its search links and a
// correction link. The first book's label looks like links ("] G", " | "),
// the second entry's search links come as two runs of the same grey, and
// web and image search share one colour throughout.
Written twoEntries()
{
    return write({
        {"\r  Haus", kBlack, true},                                 // 0
        {"\r\t    [Odd] Go | x] ", kGreen},                       // 1
        {"Google | Images", ResultLinks::searchGrey()},             // 2
        {"\r\t    [Odd] ", kGreen},                                // 3
        {"Suggest a Correction", ResultLinks::correctionGrey()},    // 4
        {"\r   ________\r\r  Hof", kBlack, true},                 // 5
        {"\r\t    [Book] ", kGreen},                               // 6
        {"Google", ResultLinks::searchGrey()},                      // 7
        {" | Images", ResultLinks::searchGrey()},                   // 8
        {"\r\t    [Book] ", kGreen},                               // 9
        {"Suggest", ResultLinks::correctionGrey()},                 // 10
        {"\r", kBlack},                                             // 11
    });
}

} // namespace

TEST(SelectClickedWord, ClicksOnEachKindOfLinkAndOnWords)
{
    RecordingView r;
    const Written w = twoEntries();
    r.view.setTextAndStyle(w.text, w.style);
    const QString &t = w.text;
    auto at = [&](int piece, const char *inside, int offset = 0) {
        return int(t.indexOf(QLatin1String(inside), w.starts.at(piece))) + offset;
    };
    using Links = QList<std::pair<int, LinkKind>>;
    const struct {
        const char *what;
        int character;
        bool twice;   // a double-click
        Links links;
        QStringList words;
    } cases[] = {
        {"web search, first letter", at(2, "Google"), false, {{1, LinkKind::WebSearch}}, {}},
        {"web search, last letter", at(2, "Google", 5), false, {{1, LinkKind::WebSearch}}, {}},
        {"the separator's blank", at(2, " | "), false, {{1, LinkKind::ImageSearch}}, {}},
        {"the separator's bar", at(2, "|"), false, {{1, LinkKind::ImageSearch}}, {}},
        {"image search, last letter", at(2, "Images", 5), false, {{1, LinkKind::ImageSearch}}, {}},
        {"correction link", at(4, "Correction"), false, {{1, LinkKind::Correction}}, {}},
        {"second entry, web search", at(7, "Google", 3), false, {{2, LinkKind::WebSearch}}, {}},
        {"second entry, separator in its own run", at(8, " | "), false, {{2, LinkKind::ImageSearch}}, {}},
        {"second entry, image search", at(8, "Images", 1), false, {{2, LinkKind::ImageSearch}}, {}},
        {"second entry, correction link", at(10, "Suggest", 6), false, {{2, LinkKind::Correction}}, {}},
        {"a book label like a link", at(1, "Go"), false, {}, {}},
        {"a book label's bar", at(1, "|"), false, {}, {}},
        {"the blank before the links", at(2, "Google", -1), false, {}, {}},
        {"the line end after the links", at(2, "Images", 6), false, {}, {}},
        {"a headword", at(0, "Haus", 1), false, {}, {}},
        {"the separator line", at(5, "___", 1), false, {}, {}},
        {"double-click on a word", at(5, "Hof", 1), true, {}, {"Hof"}},
        {"double-click on a book label", at(6, "Book", 2), true, {}, {"Book"}},
        {"double-click between blanks", at(6, "    [", 1), true, {}, {""}},   // the lookup beeps at it
        // Each press on a link opens it; the double-click then looks the word up.
        {"double-click on a link",
         at(8, "Images", 2),
         true,
         {{2, LinkKind::ImageSearch}, {2, LinkKind::ImageSearch}},
         {"Images"}},
    };
    for (const auto &c : cases) {
        r.asked = {};
        if (c.twice)
            doubleClickCharacter(r.view, c.character);
        else
            clickCharacter(r.view, c.character);
        EXPECT_EQ(r.asked.links, c.links) << c.what;
        EXPECT_EQ(r.asked.words, c.words) << c.what;
    }
}

TEST(SelectClickedWord, DrawnColoursAreTheStoredOnesAndOnlyLinksAreMarked)
{
    RecordingView r;
    const Written w = twoEntries();
    r.view.setTextAndStyle(w.text, w.style);
    // The table keeps each channel times 256; the view draws it divided by 257.
    const QColor drawn[] = {
        QColor(0, 0, 0),       QColor(0, 179, 0),     QColor(145, 145, 146), QColor(0, 179, 0),
        QColor(146, 146, 146), QColor(0, 0, 0),       QColor(0, 179, 0),     QColor(145, 145, 146),
        QColor(145, 145, 146), QColor(0, 179, 0),     QColor(146, 146, 146), QColor(0, 0, 0),
    };
    const bool link[] = {false, false, true, false, true, false, false, true, true, false, true, false};
    for (int piece = 0; piece < w.starts.size(); ++piece) {
        const int end = piece + 1 < w.starts.size() ? w.starts.at(piece + 1) : int(w.text.size());
        for (int p = w.starts.at(piece); p < end; ++p) {
            const QTextCharFormat f = formatAt(r.view, p);
            EXPECT_EQ(f.foreground().color(), drawn[piece]) << piece << " @" << p;
            EXPECT_EQ(f.hasProperty(Select_Clicked_Word::kLinkKindProperty), link[piece]) << piece << " @" << p;
            EXPECT_EQ(f.hasProperty(Select_Clicked_Word::kLinkEntryProperty), link[piece]) << piece << " @" << p;
        }
    }
}

// The lookup's own layout of several entries: each link is read back with
// its own entry, however far down it stands.
TEST(SelectClickedWord, EachEntrysLinksCarryItsNumber)
{
    RecordingView r;
    LookupInput in;
    in.query = QStringLiteral("Haus");
    in.fontName = QStringLiteral("DejaVu Sans");
    in.fontSize = 16;
    in.texts.googleSearch = QStringLiteral("Web");
    in.texts.googleImagesSearch = QStringLiteral("Pictures");
    in.correctionLink = QStringLiteral("Correct");
    QList<LookupRecord> records;
    for (const char *word : {"Haus", "Hausboot", "Hausfrau", "Haustier", "Hausaufgabe", "Haustür"})
        records.append({word, "1. house; 2. home", QStringLiteral("Book"), {}});
    LookupResult result;
    Lookup::formatEntries(records, int(records.size()), in, result);
    r.view.setTextAndStyle(result.textString(), result.style);
    const QString text = r.view.Text();

    const struct {
        const char *caption;
        int offset;
        LinkKind kind;
    } links[] = {
        {"Web", 1, LinkKind::WebSearch},
        {"Pictures", 7, LinkKind::ImageSearch},
        {"Correct", 0, LinkKind::Correction},
    };
    for (const auto &l : links) {
        int entry = 0;
        for (qsizetype at = text.indexOf(QLatin1String(l.caption)); at >= 0;
             at = text.indexOf(QLatin1String(l.caption), at + 1)) {
            ++entry;
            r.asked = {};
            clickCharacter(r.view, int(at) + l.offset);
            ASSERT_EQ(r.asked.links.size(), 1) << l.caption << " " << entry;
            EXPECT_EQ(r.asked.links.first(), std::make_pair(entry, l.kind)) << l.caption << " " << entry;
        }
        EXPECT_EQ(entry, records.size()) << l.caption;
    }
}

// While the lookup holds the view, clicks ask for nothing.
TEST(SelectClickedWord, HeldViewIgnoresClicks)
{
    RecordingView r;
    const Written w = twoEntries();
    r.view.setTextAndStyle(w.text, w.style);
    const AvoidClickWord::Holder hold(r.view.avoidClickWord);
    clickCharacter(r.view, w.starts.at(2) + 1);
    doubleClickCharacter(r.view, w.starts.at(0) + 3);
    EXPECT_TRUE(r.asked.links.isEmpty());
    EXPECT_TRUE(r.asked.words.isEmpty());
}
