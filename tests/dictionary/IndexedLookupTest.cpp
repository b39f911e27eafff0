#include "LookupDatabase.h"
#include "LookupTestInput.h"

#include "dictionary/EIdb.h"
#include "dictionary/Lookup.h"
#include "dictionary/LookupQuery.h"
#include "platform/engine/FoldedPattern.h"
#include "platform/engine/SearchRequest.h"
#include "support/EnvironmentVariable.h"
#include "support/ProcessMemory.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <chrono>
#include <future>
#include <limits>
#include <memory>
#include <new>

#include <sys/resource.h>

// The search answers the lookup's REGEX conditions through the search
// index and puts the records in the prepared order; every lookup must give
// what its statement gives when SQLite runs it as it stands, byte for byte:
// count, entries, order, text, style and map.
namespace {

LookupResult lookUp(EIdb &db, bool useIndex, const QString &query, int kind, const QList<qint32> &books)
{
    db.setUseIndex(useIndex);
    return Lookup::run(db, lookupInput(query, kind, books));
}

// Runs every query of every kind over every book selection as a search and
// as its statement and reports each difference; returns how many lookups
// went through the index.
int expectSameBothWays(EIdb &db, const QStringList &queries, const QList<QList<qint32>> &bookSets)
{
    int indexed = 0;
    for (const QList<qint32> &books : bookSets) {
        for (const int kind : {0, 1, 2, 3, 7}) {
            for (const QString &q : queries) {
                const LookupResult fast = lookUp(db, true, q, kind, books);
                indexed += fast.plan != VCursor::Plan::Scan ? 1 : 0;
                const LookupResult scan = Lookup::runStatement(db, lookupInput(q, kind, books));
                EXPECT_EQ(scan.plan, VCursor::Plan::Scan);
                const auto where = [&] {
                    return QStringLiteral("query \"%1\" kind %2 books %3").arg(q).arg(kind).arg(books.size()).toStdString();
                };
                EXPECT_EQ(int(fast.outcome), int(scan.outcome)) << where() << " " << fast.errorMessage.toStdString();
                EXPECT_EQ(fast.really, scan.really) << where();
                EXPECT_EQ(fast.displayed, scan.displayed) << where();
                EXPECT_EQ(fast.text, scan.text) << where();
                EXPECT_EQ(fast.style, scan.style) << where();
                EXPECT_EQ(fast.map.items(), scan.map.items()) << where();
                EXPECT_EQ(fast.errorMessage, scan.errorMessage) << where();
            }
        }
    }
    db.setUseIndex(true);
    return indexed;
}

// Queries made from the database's own words: prefixes, inner pieces and
// whole words, in lower and upper case, with accents put on and taken off,
// "ß" and "ss" swapped; then every escaped character, alone and inside a
// word, and queries that match nothing or nearly everything.
QStringList generatedQueries(EIdb &db)
{
    QSet<QString> words;
    auto cursor = db.SqlSelect(QStringLiteral("SELECT d.original, d.translated, d.searchAlt FROM [Dictionary] d"));
    if (cursor->Position() > 0) {
        do {
            for (int column = 1; column <= 3; ++column) {
                const QString text = cursor->VarCharField(column).GetString();
                for (const QString &w : text.split(QRegularExpression(QStringLiteral("[\\s,;()]+")), Qt::SkipEmptyParts))
                    words.insert(w);
            }
        } while (cursor->NextRecord());
    }
    QStringList sorted(words.begin(), words.end());
    sorted.sort();
    QSet<QString> out;
    auto add = [&](const QString &q) {
        out.insert(q);
        out.insert(q.toUpper());
        QString accented = q;
        accented.replace(QLatin1Char('a'), QStringLiteral("á")).replace(QLatin1Char('o'), QStringLiteral("Ö"));
        out.insert(accented);
        QString plain = q;
        plain.replace(QStringLiteral("ß"), QStringLiteral("ss")).replace(QStringLiteral("ä"), QStringLiteral("a"));
        out.insert(plain);
        QString sharp = q;
        sharp.replace(QStringLiteral("ss"), QStringLiteral("ß"));
        out.insert(sharp);
    };
    int n = 0;
    for (const QString &w : std::as_const(sorted)) {
        if (++n % 3 != 0 && out.size() > 1500)
            continue;
        add(w);
        for (int length = 1; length <= 4 && length < w.size(); ++length)
            add(w.left(length));
        if (w.size() > 4)
            add(w.mid(1, 3));
    }
    const QString escaped = QStringLiteral("\\.+*?^$(){}[]|'\"");
    for (const QChar c : escaped) {
        out.insert(QString(c));
        out.insert(QStringLiteral("a") + c + QStringLiteral("b"));
        out.insert(QStringLiteral("the") + c);
        out.insert(c + QStringLiteral("haus"));
    }
    for (const char *q : {"e.g.", "e.g", "don't", "d'", "'s", "(n)", "sb.", "sth.", "<fem>", "[lit.]", "a b",
                          "zzzqqqxx", "qxz", "e", "a", "s", "ss", "ß", "SS", "ẞ", "Straße", "STRASSE", "strasse",
                          "Ärger", "ärger", "AERGER", "café", "CAFÉ", "naïve", "Ñ", "ç", "ÿ", "æ", "Ærø", "øre",
                          "sth)", "(sth", "a.", ".b", "?x", "x;", "K", "ſ", "\u212A", "\u212B", "日本", "の", "-", "/", "1", "12", ";", ",", "?", "  x  "})
        out.insert(QString::fromUtf8(q));
    QStringList list(out.begin(), out.end());
    list.sort();
    return list;
}

// Every row of a cursor, its columns joined by "|", then the first row
// again after the end and how many rows a second reading gives. *count is
// RecordCount, read before the first row when countAfter is negative,
// otherwise once countAfter rows (or all) have been read.
QStringList readRows(VCursor &cursor, qint64 *count, qint64 countAfter = -1)
{
    if (countAfter < 0)
        *count = cursor.RecordCount();
    QStringList rows;
    if (cursor.FirstRecord()) {
        do {
            QStringList row;
            for (int c = 1; c <= cursor.ColumnCount(); ++c)
                row << cursor.value(c).toString();
            rows << row.join(QLatin1Char('|'));
            if (rows.size() == countAfter)
                *count = cursor.RecordCount();
        } while (cursor.NextRecord());
    }
    if (countAfter >= 0 && rows.size() < countAfter)
        *count = cursor.RecordCount();
    // Back to the first record after the end, and to the end once more.
    if (cursor.FirstRecord()) {
        QString again = QStringLiteral("first: ") + cursor.value(1).toString() + QLatin1Char('|')
            + cursor.value(cursor.ColumnCount()).toString();
        qint64 read = 1;
        while (cursor.NextRecord())
            ++read;
        again += QStringLiteral(" again: %1 rows, position %2").arg(read).arg(cursor.Position());
        rows << again;
    }
    return rows;
}

// Runs the search and the statement that asks the same, the count read
// first, then once more after 130 rows (past the records the search puts
// in order first), then last: count and rows must be the same. Returns
// whether the index served the search.
bool expectSearchGivesStatement(EIdb &db, const SearchRequest &request, const QString &sql)
{
    bool indexed = false;
    for (const qint64 countAfter : {qint64(-1), qint64(130), std::numeric_limits<qint64>::max()}) {
        qint64 fastCount = -1;
        qint64 scanCount = -1;
        std::shared_ptr<VCursor> searched = db.Search(request);
        if (countAfter < 0)
            indexed = searched->plan() != VCursor::Plan::Scan;
        const QStringList fast = readRows(*searched, &fastCount, countAfter);
        const QStringList scan = readRows(*db.SqlSelect(sql, 1, 2, 1), &scanCount, countAfter);
        const std::string where = sql.toStdString() + " (count read after " + std::to_string(countAfter) + " rows)";
        EXPECT_EQ(fastCount, scanCount) << where;
        if (fast != scan) {
            qsizetype k = 0;
            while (k < fast.size() && k < scan.size() && fast.at(k) == scan.at(k))
                ++k;
            ADD_FAILURE() << where << ": " << fast.size() << " rows against " << scan.size()
                          << ", first difference at row " << k << ": \""
                          << (k < fast.size() ? fast.at(k).toStdString() : "(none)") << "\" against \""
                          << (k < scan.size() ? scan.at(k).toStdString() : "(none)") << "\"";
        }
        EXPECT_EQ(qint64(scan.size()) - (scan.isEmpty() ? 0 : 1), scanCount) << where;
    }
    return indexed;
}

// Texts whose folding is tricky: "ß" against "ss" on either side and at
// the ends, capital sharp s, long s, the Kelvin and Ångström signs, dotless
// and dotted i, macrons, a combining acute, the Greek question mark
// (canonically ";"), the ellipsis, a tab, Nordic letters, kana with and
// without voicing marks, CJK, the word-boundary punctuation, nearly empty
// texts, more caseless partners and letters that decompose to plain ones.
// Each text stands once at the start and once at the end of its record's
// searchIn, in three books.
std::vector<LookupDatabase::Entry> trickyEntries()
{
    const QStringList texts = {
        QStringLiteral("Stra\u00DFe"), QStringLiteral("Strasse"), QStringLiteral("a\u00DF"), QStringLiteral("s\u00DF"),
        QStringLiteral("\u00DFs"), QStringLiteral("Ma\u00DF"), QStringLiteral("Masse"), QStringLiteral("\u00DF"),
        QStringLiteral("ss"), QStringLiteral("s"), QStringLiteral("STRA\u1E9EE"), QStringLiteral("\u1E9E"),
        QStringLiteral("Mu\u017Fter"), QStringLiteral("\u017F"), QStringLiteral("\u212Aiosk"), QStringLiteral("Kiosk"),
        QStringLiteral("\u212A"), QStringLiteral("\u212Bngstr\u00F6m"), QStringLiteral("\u00C5ngstr\u00F6m"),
        QStringLiteral("\u0131"), QStringLiteral("\u0130stanbul"), QStringLiteral("\u0131stanbul"),
        QStringLiteral("Istanbul"), QStringLiteral("T\u014Dky\u014D"), QStringLiteral("\u012Bsland"),
        QStringLiteral("cafe\u0301"), QStringLiteral("caf\u00E9"), QStringLiteral("cafe"), QStringLiteral("CAF\u00C9"),
        QStringLiteral("what\u037E"), QStringLiteral("what;"), QStringLiteral("and so\u2026"),
        QStringLiteral("tab\there"), QStringLiteral("\u00F8re"), QStringLiteral("\u00E6ble"),
        QStringLiteral("\u00C6r\u00F8"), QStringLiteral("\u304B\u306A"), QStringLiteral("\u304C\u304B"),
        QStringLiteral("\u65E5\u672C\u8A9E"), QStringLiteral("\u65E5"), QStringLiteral("(sth.)"),
        QStringLiteral("e.g., a; b?"), QStringLiteral("don't"), QStringLiteral("half-way"), QStringLiteral("(s)"),
        QStringLiteral(" "), QStringLiteral(""), QStringLiteral("?"), QStringLiteral("a"), QStringLiteral("b"),
        QStringLiteral("as"), QStringLiteral("Kiosk"),
        // More caseless partners: sigma's three forms, micro sign and mu,
        // the titlecase digraph, Cherokee, Deseret (outside the BMP), the
        // "st" ligatures, the Ohm sign, long s with dot.
        QStringLiteral("\u03A3\u03AF\u03C3\u03C5\u03C6\u03BF\u03C2"), QStringLiteral("\u03C2"),
        QStringLiteral("\u00B5m"), QStringLiteral("\u03BCm"), QStringLiteral("\u01C5ungla"), QStringLiteral("\u13A0"),
        QStringLiteral("\uAB70"), QStringLiteral("\U00010400"), QStringLiteral("\uFB05"), QStringLiteral("\uFB06"),
        QStringLiteral("\u2126"), QStringLiteral("\u1E9B"), QStringLiteral("\u1E61"),
        // Letters that decompose (or fold compatibly) to plain letters the
        // patterns name alone: rarer accents, strokes, fullwidth, circled,
        // mathematical and small capital letters, ligatures, Roman numerals.
        QStringLiteral("\u015Bl\u0105sk"), QStringLiteral("\u0161ta"), QStringLiteral("\u015Fey"),
        QStringLiteral("\u0137epa"), QStringLiteral("\u0165ava"), QStringLiteral("\u0117\u011B\u0119"),
        QStringLiteral("\u0151\u0171\u016F"), QStringLiteral("\u0142\u00F3d\u017A"), QStringLiteral("\u0111i"),
        QStringLiteral("\u0127a"), QStringLiteral("\uFF53\uFF54\uFF52\uFF41\uFF53\uFF53\uFF45"),
        QStringLiteral("\u24E2\u24E2"), QStringLiteral("\U0001D42C\U0001D42C"), QStringLiteral("\uFB01le"),
        QStringLiteral("\u2170\u2171"), QStringLiteral("\u01C8ubljana"), QStringLiteral("\uA731"),
        QStringLiteral("\u1EC7"), QStringLiteral("j\u030C"), QStringLiteral("\u0149"), QStringLiteral("i\u0307"),
    };
    const QStringList books = {QStringLiteral("Main"), QStringLiteral("Other"), QStringLiteral("Third")};
    std::vector<LookupDatabase::Entry> entries;
    for (int i = 0; i < int(texts.size()); ++i) {
        entries.push_back({books.at(i % 3), texts.at(i), QStringLiteral("tr%1").arg(i), {}});
        entries.push_back({books.at((i + 1) % 3), QStringLiteral("w"), QStringLiteral("x%1").arg(i), texts.at(i)});
    }
    return entries;
}

// A search for a raw pattern (as it stands in the statement's literal)
// over the books (every book when empty), and the statement that asks the
// same of SQLite.
bool expectPatternSearch(EIdb &db, const QString &pattern, const QList<qint64> &books = {})
{
    SearchRequest request;
    request.table = QStringLiteral("Dictionary");
    request.column = QStringLiteral("searchIn");
    request.patterns = {pattern};
    request.orderColumns = LookupQuery::orderColumns();
    request.columns = {QStringLiteral("original"), QStringLiteral("translated")};
    QString filter;
    if (!books.isEmpty()) {
        request.filterColumn = QStringLiteral("myBook");
        request.filterValues = books;
        QStringList any;
        for (const qint64 id : books)
            any << QStringLiteral("d.myBook = %1").arg(id);
        filter = QStringLiteral(" AND (") + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    const QString sql = QStringLiteral("SELECT d.original, d.translated FROM [Dictionary] d "
                                       "WHERE (d.searchIn REGEX '%1')%2 ORDER BY d.myBook, d.original, d.RecID")
                            .arg(pattern, filter);
    return expectSearchGivesStatement(db, request, sql);
}

} // namespace

TEST(IndexedLookup, FixtureDatabaseGivesTheFullScansResults)
{
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral(FIXTURE_DATABASE))) << "missing " FIXTURE_DATABASE;
    EIdb db;
    db.Open(QStringLiteral(FIXTURE_DATABASE));
    const QStringList queries = generatedQueries(db);
    ASSERT_GT(queries.size(), 1000);
    const int indexed = expectSameBothWays(db, queries, {{}, {1}, {2, 4}});
    // Most lookups of three letters or more go through the index.
    EXPECT_GT(indexed, queries.size());
}

// Texts whose letters REGEX matches in ways a naive folding would miss: the
// Kelvin sign and the long s (caseless partners of "k" and "s"), the
// Ångström sign, capital sharp s, accents as combining marks, and records
// whose only match is a "ß" for "ss" or the other way round.
TEST(IndexedLookup, CaselessPartnersAndCombiningMarks)
{
    LookupDatabase fixture({
        {QStringLiteral("Main"), QStringLiteral("\u212Aiosk"), QStringLiteral("kiosk (Kelvin)"), {}},
        {QStringLiteral("Main"), QStringLiteral("Kiosk"), QStringLiteral("Kiosk"), {}},
        {QStringLiteral("Main"), QStringLiteral("Mu\u017Fter"), QStringLiteral("pattern (long s)"), {}},
        {QStringLiteral("Main"), QStringLiteral("\u212Bngstr\u00F6m"), QStringLiteral("unit"), {}},
        {QStringLiteral("Main"), QStringLiteral("STRA\u1E9EE"), QStringLiteral("street"), {}},
        {QStringLiteral("Main"), QStringLiteral("Strasse"), QStringLiteral("street (Swiss)"), {}},
        {QStringLiteral("Main"), QStringLiteral("Stra\u00DFe"), QStringLiteral("street"), {}},
        {QStringLiteral("Other"), QStringLiteral("cafe\u0301"), QStringLiteral("coffee house"), {}},
        {QStringLiteral("Other"), QStringLiteral("Caf\u00C9"), QStringLiteral("coffee house"), QStringLiteral("bistro")},
        {QStringLiteral("Other"), QStringLiteral("don't"), QStringLiteral("tu's nicht; e.g. (sth.)"), {}},
        {QStringLiteral("Other"), QStringLiteral("a|b [x]"), QStringLiteral("{1} ^$ \\ * + ?"), {}},
        {QStringLiteral("Other"), QStringLiteral("\u65E5\u672C\u8A9E"), QStringLiteral("Japanese"), {}},
        {QStringLiteral("Other"), QStringLiteral("Kiosk"), QStringLiteral("newsstand"), {}},
        {QStringLiteral("Other"), QStringLiteral("Kiosk"), QStringLiteral("booth"), {}},
    });
    const QStringList queries = {
        QStringLiteral("kiosk"), QStringLiteral("KIO"), QStringLiteral("\u212Aiosk"), QStringLiteral("muster"),
        QStringLiteral("MUSTER"), QStringLiteral("mu\u017Fter"), QStringLiteral("\u00E5ngstr\u00F6m"),
        QStringLiteral("angstrom"), QStringLiteral("Stra\u00DFe"), QStringLiteral("strasse"),
        QStringLiteral("STRASSE"), QStringLiteral("stra"), QStringLiteral("caf\u00E9"), QStringLiteral("cafe"),
        QStringLiteral("CAF"), QStringLiteral("don't"), QStringLiteral("e.g."), QStringLiteral("(sth.)"),
        QStringLiteral("a|b"), QStringLiteral("[x]"), QStringLiteral("{1}"), QStringLiteral("^$"),
        QStringLiteral("\\ *"), QStringLiteral("+ ?"), QStringLiteral("\u65E5\u672C"), QStringLiteral("nicht"),
        QStringLiteral("tu's"), QStringLiteral("zzz"), QStringLiteral("ks"),
    };
    expectSameBothWays(fixture.db(), queries, {{}, {1}, {2}, {1, 2}});
    // The long-s record (kept as it is by lower-casing) is found through
    // the index too, and so are "ẞ", "ß" and "ss".
    LookupResult r = lookUp(fixture.db(), true, QStringLiteral("muster"), LookupQuery::Equal, {});
    EXPECT_NE(r.plan, VCursor::Plan::Scan);
    EXPECT_EQ(r.displayed, 1);
    r = lookUp(fixture.db(), true, QStringLiteral("strasse"), LookupQuery::Equal, {});
    EXPECT_NE(r.plan, VCursor::Plan::Scan);
    EXPECT_EQ(r.displayed, 3);
}

// The literal runs the planner proves from a pattern, and the patterns it
// leaves to the full scan.
TEST(IndexedLookup, LiteralRunsOfPatterns)
{
    using Runs = std::vector<std::string>;
    struct Case {
        QString pattern;
        std::optional<Runs> runs;
    };
    const std::vector<Case> cases = {
        // "^", "$", the word-boundary classes and the boundaries themselves
        // become the mark byte.
        {QStringLiteral("^h(a|á|à|â|ä|ã|å)(u|ú|ù|û|ü)s"), Runs{"\x02haus"}},
        {QStringLiteral("[ (?.,;]str(a|á|à|â|ä|ã|å)(ss|ß)(e|é|è|ê|ë)[ )?.,;]"), Runs{"\x02strasse\x02"}},
        {QStringLiteral("(e|é|è|ê|ë)\\.g\\."), Runs{"e\x02g\x02"}},
        {QStringLiteral("d(o|ó|ò|ô|ö|õ)(n|ñ)\\'t$"), Runs{"don't\x02"}},
        {QStringLiteral("^(a|á|à|â|ä|ã|å)$"), Runs{"\x02" "a\x02"}},
        {QStringLiteral("[ (?.,;]x"), Runs{"\x02x"}},
        {QStringLiteral("a b\\(c\\)"), Runs{"a\x02" "b\x02" "c\x02"}},
        {QStringLiteral("[^ ]x"), Runs{"x"}},
        {QStringLiteral("[ x]y"), Runs{"y"}},
        {QStringLiteral("[]( ]y"), Runs{"y"}},
        {QStringLiteral("[ ]?y"), std::nullopt},
        // Letters whose caseless partners all fold alike are literal; the
        // dotless i, whose cases cross with "i", ends the run.
        {QStringLiteral("\u00E6ble"), Runs{"\xC3\xA6" "ble"}},
        {QStringLiteral("\u00C6r\u00F8"), Runs{"\xC3\xA6r\xC3\xB8"}},
        {QStringLiteral("a\u0131ble"), Runs{"a", "ble"}},
        {QStringLiteral("ab(c|x)de"), Runs{"ab", "de"}},
        {QStringLiteral("a.b"), Runs{"a", "b"}},
        {QStringLiteral("ab*"), std::nullopt},
        {QStringLiteral("a|b"), std::nullopt},
        {QStringLiteral("(?i)ab"), std::nullopt},
        {QStringLiteral("\\dab"), std::nullopt},
        {QStringLiteral("a(b|c)?"), std::nullopt},
        {QStringLiteral("a^b"), std::nullopt},
        {QStringLiteral("a$b"), std::nullopt},
        {QStringLiteral("a[\\]]b"), std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<FoldedPattern> read = FoldedPattern::read(c.pattern);
        EXPECT_EQ(read ? std::optional(read->runs()) : std::nullopt, c.runs) << c.pattern.toStdString();
    }
}

// The sets of patterns the index answers from its words: exactly the
// lookup's "equal" (a whole word) and "begin with" (a word's beginning),
// whatever their order; anything else, one pattern short, another
// boundary class, a word that holds a boundary or patterns of different
// words, goes the way of single patterns.
TEST(IndexedLookup, PatternSetsAnsweredFromTheWords)
{
    const auto wordQueryOf = [](const QStringList &patterns) {
        std::vector<FoldedPattern> reads;
        for (const QString &p : patterns) {
            std::optional<FoldedPattern> read = FoldedPattern::read(p);
            if (!read)
                return std::optional<FoldedWordQuery>();
            reads.push_back(std::move(*read));
        }
        return FoldedPattern::wordQuery(reads);
    };
    const auto kindOf = [](int kind, const QString &query) {
        return LookupQuery::patterns(kind, LookupQuery::searchPattern(query));
    };
    struct Case {
        const char *what;
        QStringList patterns;
        std::optional<bool> whole; // nullopt: not a word query
        std::string fixedStart;
        std::string runWord;
    };
    QStringList reversed = kindOf(LookupQuery::Equal, QStringLiteral("haus"));
    std::reverse(reversed.begin(), reversed.end());
    const std::vector<Case> cases = {
        {"equal", kindOf(LookupQuery::Equal, QStringLiteral("Haus")), true, "haus", "haus"},
        {"equal, reversed", reversed, true, "haus", "haus"},
        {"begin", kindOf(LookupQuery::BeginWith, QStringLiteral("Häu")), false, "hau", "hau"},
        {"sharp s", kindOf(LookupQuery::Equal, QStringLiteral("Straße")), true, "stra", "strasse"},
        {"apostrophe", kindOf(LookupQuery::BeginWith, QStringLiteral("don't")), false, "don't", "don't"},
        {"contain", kindOf(LookupQuery::Contain, QStringLiteral("haus")), std::nullopt, {}, {}},
        {"two words", kindOf(LookupQuery::Equal, QStringLiteral("das Haus")), std::nullopt, {}, {}},
        {"a boundary in the word", kindOf(LookupQuery::BeginWith, QStringLiteral("e.g")), std::nullopt, {}, {}},
        {"one short", kindOf(LookupQuery::Equal, QStringLiteral("haus")).mid(1), std::nullopt, {}, {}},
        {"other class", {QStringLiteral("^haus"), QStringLiteral("[ ]haus")}, std::nullopt, {}, {}},
        {"boundary before )", {QStringLiteral("^haus"), QStringLiteral("[ )?.,;]haus")}, std::nullopt, {}, {}},
        {"other words", {QStringLiteral("^haus"), QStringLiteral("[ (?.,;]maus")}, std::nullopt, {}, {}},
        {"one pattern", {QStringLiteral("^haus")}, std::nullopt, {}, {}},
        {"dotless i", kindOf(LookupQuery::BeginWith, QStringLiteral("\u0131stanbul")), std::nullopt, {}, {}},
    };
    for (const Case &c : cases) {
        const std::optional<FoldedWordQuery> query = wordQueryOf(c.patterns);
        ASSERT_EQ(query.has_value(), c.whole.has_value()) << c.what;
        if (!query)
            continue;
        EXPECT_EQ(query->whole, *c.whole) << c.what;
        EXPECT_EQ(query->fixedStart, c.fixedStart) << c.what;
        EXPECT_EQ(query->runWord, c.runWord) << c.what;
        // Only "ß" or "ss" makes a step of alternatives here.
        EXPECT_EQ(query->fixedOnly, c.runWord.find("ss") == std::string::npos) << c.what;
    }
}

// Words answered from the index stand where the patterns ask: after the
// start or a boundary other than ")", and for "equal" before the end or a
// boundary other than "("; a record counts when any of its places does.
// "ß" and "ss" are alike only where the query's "ss" makes them so.
TEST(IndexedLookup, WordsAnsweredWhereTheBoundariesAllowThem)
{
    LookupDatabase fixture({
        {QStringLiteral("Main"), QStringLiteral("x(word)"), QStringLiteral("a"), {}},
        {QStringLiteral("Main"), QStringLiteral("word(x"), QStringLiteral("b"), {}},
        {QStringLiteral("Main"), QStringLiteral("x)word"), QStringLiteral("c"), {}},
        {QStringLiteral("Main"), QStringLiteral("x)words"), QStringLiteral("d"), {}},
        {QStringLiteral("Main"), QStringLiteral("word(x) or word"), QStringLiteral("e"), {}},
        {QStringLiteral("Main"), QStringLiteral("x)word; words"), QStringLiteral("f"), {}},
        {QStringLiteral("Other"), QStringLiteral("sword?word."), QStringLiteral("g"), {}},
        {QStringLiteral("Other"), QStringLiteral("Stra\u00DFe"), QStringLiteral("h"), {}},
        {QStringLiteral("Other"), QStringLiteral("Strasse"), QStringLiteral("i"), {}},
        {QStringLiteral("Other"), QStringLiteral("stras"), QStringLiteral("j"), {}},
        {QStringLiteral("Other"), QStringLiteral("\u212Aiosk (Kelvin)"), QStringLiteral("k"), {}},
    });
    struct Case {
        const char *query;
        int kind;
        int found;
    };
    const Case cases[] = {
        {"word", LookupQuery::Equal, 3},     // x(word) · word(x) or word · sword?word.
        {"word", LookupQuery::BeginWith, 5}, // and word(x · x)word; words
        {"words", LookupQuery::Equal, 1},
        {"stra", LookupQuery::BeginWith, 3},
        {"stras", LookupQuery::BeginWith, 2}, // not "straße"
        {"strasse", LookupQuery::Equal, 2},
        {"stra\u00DFe", LookupQuery::Equal, 2},
        {"kiosk", LookupQuery::Equal, 1},
        {"kelvin", LookupQuery::Equal, 1},
    };
    for (const Case &c : cases) {
        const QString query = QString::fromUtf8(c.query);
        const LookupResult r = lookUp(fixture.db(), true, query, c.kind, {});
        EXPECT_EQ(r.plan, VCursor::Plan::Decided) << c.query;
        EXPECT_EQ(r.displayed, c.found) << c.query << " kind " << c.kind;
    }
    QStringList queries;
    for (const Case &c : cases)
        queries << QString::fromUtf8(c.query);
    queries << QStringLiteral("x") << QStringLiteral("or") << QStringLiteral("sword") << QStringLiteral("(word)");
    expectSameBothWays(fixture.db(), queries, {{}, {2}});
}

// Results far larger than the records the search puts in order first:
// every record, read to the end, then again from the first, and the count
// read first, must be the statement's; many headwords sort equal (same book
// and text), some only by accent or case, so the boundary of the first
// records falls inside groups of equal records, whose order must be the
// statement's too.
TEST(IndexedLookup, LargeResultsReadToTheEndAreTheFullScans)
{
    std::vector<LookupDatabase::Entry> entries;
    const QStringList heads = {QStringLiteral("Apfel"), QStringLiteral("apfel"), QStringLiteral("Äpfel"),
                               QStringLiteral("äpfel"), QStringLiteral("Abend"), QStringLiteral("Straße"),
                               QStringLiteral("Strasse"), QStringLiteral("see")};
    for (int i = 0; i < 3000; ++i) {
        const QString head = heads.at(i % heads.size()) + (i % 5 == 0 ? QString() : QString::number(i % 37));
        entries.push_back({i % 3 == 0 ? QStringLiteral("Second") : QStringLiteral("First"), head,
                           QStringLiteral("entry %1; e.g. (sth.)").arg(i), i % 4 == 0 ? QStringLiteral("alt") : QString()});
    }
    LookupDatabase fixture(entries);
    EIdb &db = fixture.db();
    struct Case {
        const char *query;
        int kind;
        QList<qint32> books;
    };
    const Case cases[] = {
        {"a", LookupQuery::BeginWith, {}},  {"e", LookupQuery::Contain, {}},
        {"entry", LookupQuery::Equal, {}},  {"apfel", LookupQuery::BeginWith, {1}},
        {"(sth.)", LookupQuery::Contain, {2, 1}}, {"zzz", LookupQuery::Contain, {}},
        // Results of a few records, which the search sorts by their places.
        {"2999", LookupQuery::Equal, {}},   {"1234", LookupQuery::Equal, {1}},
        {"1234", LookupQuery::Equal, {2}},  {"17", LookupQuery::BeginWith, {2, 1}},
    };
    // The lookup's statement but for its select list, which reads the
    // search's columns.
    for (const Case &c : cases) {
        const QString query = QString::fromUtf8(c.query);
        const QString sql = QStringLiteral("SELECT d.original, d.myBook, d.translated, d.searchAlt FROM [Dictionary] d, "
                                           "[books] b WHERE d.myBook=b.RecID AND ")
            + LookupQuery::bookFilter(c.books) + LookupQuery::condition(c.kind, LookupQuery::searchPattern(query))
            + LookupQuery::orderBy();
        EXPECT_TRUE(expectSearchGivesStatement(db, LookupQuery::request(query, c.kind, c.books, db.booksT->ids()), sql))
            << c.query;
    }
}

// Raw patterns, not only the lookup's own, over the tricky texts, with
// and without a book filter.
TEST(IndexedLookup, RawPatternsOverTrickyTexts)
{
    LookupDatabase fixture(trickyEntries());
    // As they stand in the statement's literal: an apostrophe as "\'".
    const QStringList patterns = {
        QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("i"), QStringLiteral("k"), QStringLiteral("\u00DF"),
        QStringLiteral("\u0131"), QStringLiteral("\u0130"), QStringLiteral("\u017F"), QStringLiteral("\u1E9E"),
        QStringLiteral("\u212A"), QStringLiteral("\u212B"), QStringLiteral("as"), QStringLiteral("(ss|\u00DF)"),
        QStringLiteral("a(ss|\u00DF)e"), QStringLiteral("^s"), QStringLiteral("s$"), QStringLiteral("^(ss|\u00DF)$"),
        QStringLiteral("^(ss|\u00DF) "), QStringLiteral(" (ss|\u00DF)$"),
        QStringLiteral("(a|\u00E1|\u00E0|\u00E2|\u00E4|\u00E3|\u00E5)(ss|\u00DF)"), QStringLiteral("[ (?.,;]s"),
        QStringLiteral("s[ )?.,;]"), QStringLiteral("[ (?.,;](ss|\u00DF)[ )?.,;]"), QStringLiteral("[ab]"),
        QStringLiteral("^$"), QStringLiteral("^"), QStringLiteral(""), QStringLiteral("$"), QStringLiteral("e$"),
        QStringLiteral("caf(e|\u00E9|\u00E8|\u00EA|\u00EB)$"), QStringLiteral("caf(e|\u00E9|\u00E8|\u00EA|\u00EB) "),
        QStringLiteral("caf\u00E9"), QStringLiteral("cafe"), QStringLiteral("\\;"), QStringLiteral("what\\;"),
        QStringLiteral("\\."), QStringLiteral("\u2026"), QStringLiteral("\\.\\.\\."), QStringLiteral("\t"),
        QStringLiteral("tab\\there"), QStringLiteral("k"), QStringLiteral("(k|K)"), QStringLiteral("kiosk"),
        QStringLiteral("\u304B"), QStringLiteral("\u304C"), QStringLiteral("\u65E5\u672C"), QStringLiteral("\u00F8"),
        QStringLiteral("\u00E6"), QStringLiteral("\u00C6"), QStringLiteral("(o|\u00F3|\u00F2|\u00F4|\u00F6|\u00F5)"),
        QStringLiteral("t(o|\u00F3|\u00F2|\u00F4|\u00F6|\u00F5)ky"), QStringLiteral("\u014D"), QStringLiteral("\u012B"),
        QStringLiteral("istanbul"), QStringLiteral("^istanbul"), QStringLiteral("[ (?.,;]istanbul"),
        QStringLiteral("angstr"), QStringLiteral("\u00E5ngstr"), QStringLiteral("muster"), QStringLiteral("mu.ter"),
        QStringLiteral("stra.e"), QStringLiteral("stra..e"), QStringLiteral("s.s"), QStringLiteral("a."),
        QStringLiteral(".s"), QStringLiteral("[^a]s"), QStringLiteral("s[^s]"), QStringLiteral("^[^ ]"),
        QStringLiteral("ma[^ ]"), QStringLiteral("don\\'t"), QStringLiteral("\\(s\\)"), QStringLiteral("\\(sth\\.\\)"),
        QStringLiteral("half-way"), QStringLiteral("\\?"), QStringLiteral("b\\?"), QStringLiteral(", a"),
        QStringLiteral("tr1"), QStringLiteral("x1"), QStringLiteral("zzz"),
        // Classes with ranges, and groups of letters that fold to nothing.
        QStringLiteral("[a-z]"), QStringLiteral("[r-t]a"), QStringLiteral("st[ -;]"), QStringLiteral("[-a]s"),
        QStringLiteral("[a-]s"), QStringLiteral("caf(e)(\u0301)"), QStringLiteral("e(\u0301|\u0300)"),
        QStringLiteral("(\u0301)"),
        // Near-misses of the forms the index reads exactly: negated and
        // repeated boundary classes, groups in another order, incomplete or
        // with an extra letter, quantifiers, escapes and inline options.
        QStringLiteral("[^ (?.,;]s"), QStringLiteral("s[^ )?.,;]"), QStringLiteral("[ (?.,;]+s"),
        QStringLiteral("[ (?.,;]?s"), QStringLiteral("[(?.,; ]s"), QStringLiteral("[ (?.,;a]s"), QStringLiteral("[ ]s"),
        QStringLiteral("s{2}"), QStringLiteral("(ss|\u00DF)+"), QStringLiteral("(?:ss|\u00DF)"), QStringLiteral("(\u00DF|ss)"),
        QStringLiteral("(ss|\u00DF|s)"), QStringLiteral("(s|ss)"), QStringLiteral("a(ss|\u00DF)?e"), QStringLiteral("(ss)"),
        QStringLiteral("(ss|\u1E9E)"), QStringLiteral("(s|\u017F)"), QStringLiteral("(k|\u212A)"), QStringLiteral("(i|\u0131)"),
        QStringLiteral("(i|\u0130)"), QStringLiteral("(e|\u00E9)"), QStringLiteral("caf(e|\u00E9)$"),
        QStringLiteral("(a|\u00E1|\u00E0|\u00E2|\u00E4|\u00E3|\u00E5|\u0101)"),
        QStringLiteral("(o|\u00F3|\u00F2|\u00F4|\u00F6|\u00F5|\u014D)"), QStringLiteral("(\u00F8|o)"),
        QStringLiteral("\\bs"), QStringLiteral("s\\b"), QStringLiteral("\\Bs"), QStringLiteral("\\x{df}"),
        QStringLiteral("\\x{212a}"), QStringLiteral("(?-i)S"), QStringLiteral("(?-i)s"), QStringLiteral("(?i)\u00DF"),
        QStringLiteral("\\Q\u00DF\\E"), QStringLiteral("[\u00DF]"), QStringLiteral("[s\u00DF]"), QStringLiteral("[[:alpha:]]s"),
        QStringLiteral("\\p{Lu}"), QStringLiteral("ss|\u00DF"), QStringLiteral("^ss|\u00DF$"), QStringLiteral("a\\s"),
        QStringLiteral("\\,"), QStringLiteral("\\ "), QStringLiteral("\\("), QStringLiteral("\\-"), QStringLiteral("\\'"),
        QStringLiteral("\\\\"), QStringLiteral("^\\?"), QStringLiteral("^ "), QStringLiteral(" $"), QStringLiteral("  "),
        QStringLiteral("^\t"), QStringLiteral("[\t ]"), QStringLiteral("\u3099"), QStringLiteral("\u304B\u3099"),
        QStringLiteral("e\u0301"), QStringLiteral("\u0301"), QStringLiteral("\u037E"), QStringLiteral("what\u037E"),
        QStringLiteral("\u00E5"), QStringLiteral("\u00C5ngstr"), QStringLiteral("\u0131stanbul"), QStringLiteral("\u0130stanbul"),
        QStringLiteral("\u0130"), QStringLiteral("i\u0307"), QStringLiteral("mu\u017Fter"), QStringLiteral("STRA\u1E9EE"),
        QStringLiteral("stra\u00DFe$"), QStringLiteral("^stra(ss|\u00DF)e"), QStringLiteral("\u00DFs$"), QStringLiteral("s\u00DF"),
        QStringLiteral("s(ss|\u00DF)"), QStringLiteral("(ss|\u00DF)s"), QStringLiteral("(ss|\u00DF)(ss|\u00DF)"),
        QStringLiteral("sss"), QStringLiteral("^sss"), QStringLiteral("m(a|\u00E1|\u00E0|\u00E2|\u00E4|\u00E3|\u00E5)(ss|\u00DF)$"),
        QStringLiteral("\u03C3"), QStringLiteral("\u03C2"), QStringLiteral("\u03A3"), QStringLiteral("\u00B5"),
        QStringLiteral("\u03BC"), QStringLiteral("\u039C"), QStringLiteral("\u01C6"), QStringLiteral("\u01C4"),
        QStringLiteral("\uAB70"), QStringLiteral("\u13A0"), QStringLiteral("\U00010428"), QStringLiteral("\uFB06"),
        QStringLiteral("st"), QStringLiteral("\u03C9"), QStringLiteral("\u2126"), QStringLiteral("\u1E61"),
        QStringLiteral("\u1E9B"), QStringLiteral("\u1E60"), QStringLiteral("m$"), QStringLiteral("^m"),
        QStringLiteral("ss"), QStringLiteral("t"), QStringLiteral("z"), QStringLiteral("d"), QStringLiteral("h"),
        QStringLiteral("l"), QStringLiteral("j"), QStringLiteral("e"), QStringLiteral("o"), QStringLiteral("u"),
        QStringLiteral("fi"), QStringLiteral("lj"), QStringLiteral("ii"), QStringLiteral("\uFF53"),
        QStringLiteral("\u24E2"), QStringLiteral("\u24C8"), QStringLiteral("\U0001D42C"), QStringLiteral("\uFB01"),
        QStringLiteral("\u2170"), QStringLiteral("\u2160"), QStringLiteral("\u01C9"), QStringLiteral("\u01C8"),
        QStringLiteral("\u0142"), QStringLiteral("\uA731"), QStringLiteral("\u015B"), QStringLiteral("\u0149"),
        // The lookup's own forms, which the index decides exactly.
        LookupQuery::searchPattern(QStringLiteral("strasse")), LookupQuery::searchPattern(QStringLiteral("ma\u00DF")),
        LookupQuery::searchPattern(QStringLiteral("kiosk")), LookupQuery::searchPattern(QStringLiteral("istanbul")),
        LookupQuery::searchPattern(QStringLiteral("tokyo")), LookupQuery::searchPattern(QStringLiteral("cafe")),
        LookupQuery::searchPattern(QStringLiteral("muster")), LookupQuery::searchPattern(QStringLiteral("angstrom")),
        LookupQuery::searchPattern(QStringLiteral("i")), LookupQuery::searchPattern(QStringLiteral("e")),
        LookupQuery::searchPattern(QStringLiteral("u")), LookupQuery::searchPattern(QStringLiteral("what;")),
        QStringLiteral("^") + LookupQuery::searchPattern(QStringLiteral("istanbul")),
        QStringLiteral("[ (?.,;]") + LookupQuery::searchPattern(QStringLiteral("as")) + QStringLiteral("$"),
        QStringLiteral("^") + LookupQuery::searchPattern(QStringLiteral("a")) + QStringLiteral("[ )?.,;]"),
        QStringLiteral("^") + LookupQuery::searchPattern(QStringLiteral("ss")) + QStringLiteral("[ )?.,;]"),
        LookupQuery::searchPattern(QStringLiteral("lodz")), LookupQuery::searchPattern(QStringLiteral("slask")),
        LookupQuery::searchPattern(QStringLiteral("file")), LookupQuery::searchPattern(QStringLiteral("ljubljana")),
        LookupQuery::searchPattern(QStringLiteral("sey")), LookupQuery::searchPattern(QStringLiteral("ta")),
    };
    const QList<QList<qint64>> bookFilters = {{}, {1}, {2, 3}};
    int indexed = 0;
    for (const QList<qint64> &books : bookFilters) {
        for (const QString &pattern : patterns)
            indexed += expectPatternSearch(fixture.db(), pattern, books) ? 1 : 0;
    }
    // The index, not the full scan, answered most of them.
    EXPECT_GT(indexed, int(patterns.size()));
}

// The lookup itself, every kind, over the tricky texts: each text as the
// query, in upper and lower case, with and without a book filter.
TEST(IndexedLookup, LookupsOfTheTrickyTexts)
{
    const std::vector<LookupDatabase::Entry> entries = trickyEntries();
    LookupDatabase fixture(entries);
    QStringList queries;
    for (const LookupDatabase::Entry &e : entries) {
        if (e.original == QLatin1String("w") || e.original.trimmed().isEmpty())
            continue;
        queries << e.original << e.original.toUpper() << e.original.toLower();
    }
    queries.removeDuplicates();
    const int indexed = expectSameBothWays(fixture.db(), queries, {{}, {1, 3}});
    EXPECT_GT(indexed, int(queries.size()));
}

// The entries a lookup shows are read where they lie in the database's
// pages; those too long for one page go on over other pages and are read
// from a copy. Entries of every length around that limit, and far over it,
// in two books, with and without their own search text: the same both ways.
TEST(IndexedLookup, EntriesAroundAndOverAPageReadAsTheFullScan)
{
    std::vector<LookupDatabase::Entry> entries;
    int n = 0;
    const auto add = [&](int length) {
        QString translated = QStringLiteral("Wort%1 ").arg(n);
        const QString filler = n % 2 ? QStringLiteral("\u00e4pfel ") : QStringLiteral("stra\u00dfe ");
        while (translated.size() < length)
            translated += filler;
        entries.push_back({n % 3 ? QStringLiteral("First") : QStringLiteral("Second"),
                           QStringLiteral("head%1").arg(n % 7), translated.left(length),
                           n % 4 ? QString() : QStringLiteral("alt%1").arg(n)});
        ++n;
    };
    for (const int length : {0, 1, 100, 1000, 4000, 4100, 9000, 70000, 300000})
        add(length);
    // The record holds the text twice (as stored and in the search column):
    // the page's limit falls among these.
    for (int length = 1960; length <= 2080; length += 3)
        add(length);
    LookupDatabase fixture(entries);
    const QStringList queries = {QStringLiteral("head3"), QStringLiteral("head"), QStringLiteral("wort1"),
                                 QStringLiteral("\u00e4pfel"), QStringLiteral("strasse"), QStringLiteral("alt"),
                                 QStringLiteral("e"), QStringLiteral("wort40")};
    const int indexed = expectSameBothWays(fixture.db(), queries, {{}, {2}});
    EXPECT_GT(indexed, int(queries.size()));
}

// Patterns put together from pieces that the index reads in different
// ways (letters with and without caseless partners that fold apart, groups
// of alternatives, boundary classes, anchors, escaped punctuation, "." and
// negated classes): every sequence of one and two pieces, and a fixed
// sample of three, each over the tricky texts both ways.
TEST(IndexedLookup, GeneratedPatternsOverTrickyTexts)
{
    LookupDatabase fixture(trickyEntries());
    const QStringList pieces = {
        QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("i"), QStringLiteral("e"),
        QStringLiteral("t"), QStringLiteral("\u00DF"), QStringLiteral("\u0131"), QStringLiteral("\u00E9"),
        QStringLiteral("(ss|\u00DF)"), QStringLiteral("(a|\u00E1|\u00E0|\u00E2|\u00E4|\u00E3|\u00E5)"),
        QStringLiteral("(e|\u00E9|\u00E8|\u00EA|\u00EB)"), QStringLiteral("(i|\u00ED|\u00EC|\u00EE|\u00EF)"),
        QStringLiteral("[ (?.,;]"), QStringLiteral("[ )?.,;]"), QStringLiteral("\\."), QStringLiteral("\\;"),
        QStringLiteral("\\'"), QStringLiteral(" "), QStringLiteral("."), QStringLiteral("[^s]"),
        QStringLiteral("\u304B"), QStringLiteral("\u00F8"),
    };
    QStringList patterns;
    for (const QString &p : pieces) {
        patterns << p << QStringLiteral("^") + p << p + QStringLiteral("$");
        for (const QString &q : pieces)
            patterns << p + q;
    }
    // A fixed walk through the pieces for sequences of three.
    quint32 state = 12345;
    const auto next = [&] {
        state = state * 1103515245u + 12345u;
        return int((state >> 16) % quint32(pieces.size()));
    };
    for (int n = 0; n < 400; ++n) {
        const QString p = pieces.at(next()) + pieces.at(next()) + pieces.at(next());
        patterns << (n % 3 == 0 ? QStringLiteral("^") + p : n % 3 == 1 ? p + QStringLiteral("$") : p);
    }
    int indexed = 0;
    for (const QString &pattern : std::as_const(patterns))
        indexed += expectPatternSearch(fixture.db(), pattern) ? 1 : 0;
    EXPECT_GT(indexed, int(patterns.size()) / 2);
}

// Texts and patterns drawn (by a fixed walk) from small alphabets of
// the characters the folding treats specially, over enough records that
// results pass the records the ordered path sorts itself.
TEST(IndexedLookup, DrawnTextsAndPatterns)
{
    const QStringList letters = {
        QStringLiteral("s"), QStringLiteral("S"), QStringLiteral("\u00DF"), QStringLiteral("\u1E9E"),
        QStringLiteral("\u017F"), QStringLiteral("a"), QStringLiteral("\u00E1"), QStringLiteral("\u00C1"),
        QStringLiteral("e"), QStringLiteral("\u00E9"), QStringLiteral("E\u0301"), QStringLiteral("k"),
        QStringLiteral("K"), QStringLiteral("\u212A"), QStringLiteral("i"), QStringLiteral("\u0131"),
        QStringLiteral("\u0130"), QStringLiteral("I"), QStringLiteral(";"), QStringLiteral("\u037E"),
        QStringLiteral("."), QStringLiteral(" "), QStringLiteral("("), QStringLiteral(")"), QStringLiteral("?"),
        QStringLiteral(","), QStringLiteral("-"), QStringLiteral("'"), QStringLiteral("o"), QStringLiteral("\u00F6"),
        QStringLiteral("\u00F8"), QStringLiteral("\u014D"), QStringLiteral("\u304B"), QStringLiteral("\u304C"),
        QStringLiteral("\u304B\u3099"), QStringLiteral("\u65E5"), QStringLiteral("\t"), QStringLiteral("\uFB06"),
        QStringLiteral("\uFF53"), QStringLiteral("\u00E5"), QStringLiteral("\u212B"), QStringLiteral("\u2026"),
    };
    const QStringList pieces = {
        QStringLiteral("s"), QStringLiteral("ss"), QStringLiteral("\u00DF"), QStringLiteral("(ss|\u00DF)"),
        QStringLiteral("a"), QStringLiteral("(a|\u00E1|\u00E0|\u00E2|\u00E4|\u00E3|\u00E5)"), QStringLiteral("e"),
        QStringLiteral("(e|\u00E9|\u00E8|\u00EA|\u00EB)"), QStringLiteral("k"), QStringLiteral("i"),
        QStringLiteral("(i|\u00ED|\u00EC|\u00EE|\u00EF)"), QStringLiteral("\u0131"), QStringLiteral("o"),
        QStringLiteral("(o|\u00F3|\u00F2|\u00F4|\u00F6|\u00F5)"), QStringLiteral("\u00F8"), QStringLiteral("\\;"),
        QStringLiteral("\\."), QStringLiteral(" "), QStringLiteral("[ (?.,;]"), QStringLiteral("[ )?.,;]"),
        QStringLiteral("\\'"), QStringLiteral("\\-"), QStringLiteral("\u304B"), QStringLiteral("\u304C"),
        QStringLiteral("."), QStringLiteral("st"),
    };
    quint32 state = 2024;
    const auto draw = [&](qsizetype n) {
        state = state * 1103515245u + 12345u;
        return int((state >> 16) % quint32(n));
    };
    const QStringList books = {QStringLiteral("Main"), QStringLiteral("Other")};
    std::vector<LookupDatabase::Entry> entries;
    for (int r = 0; r < 1500; ++r) {
        QString text;
        for (int n = 1 + draw(7); n > 0; --n)
            text += letters.at(draw(letters.size()));
        // Few distinct headwords, so that many records sort equal.
        entries.push_back({books.at(draw(2)), text.left(2), text, r % 5 == 0 ? letters.at(draw(letters.size())) : QString()});
    }
    LookupDatabase fixture(entries);
    int indexed = 0;
    const int patterns = 300;
    for (int n = 0; n < patterns; ++n) {
        QString pattern;
        for (int k = 1 + draw(3); k > 0; --k)
            pattern += pieces.at(draw(pieces.size()));
        const int anchors = draw(4);
        if (anchors & 1)
            pattern.prepend(QLatin1Char('^'));
        if (anchors & 2)
            pattern.append(QLatin1Char('$'));
        indexed += expectPatternSearch(fixture.db(), pattern, n % 4 ? QList<qint64>() : QList<qint64>{2}) ? 1 : 0;
    }
    EXPECT_GT(indexed, patterns / 2);
}

// The combining kana voiced and semi-voiced sound marks (U+3099, U+309A)
// that write "が" and "ぱ" decomposed: REGEX "かな" does not match "がな",
// so neither the count nor the lookup's "really" may take it in. (They lie
// in the kana block, yet fold away like accents.)
TEST(IndexedLookup, CombiningKanaSoundMarksCountAsTheFullScan)
{
    LookupDatabase fixture({
        {QStringLiteral("Main"), QStringLiteral("\u304B\u306A"), QStringLiteral("kana"), {}},
        {QStringLiteral("Main"), QStringLiteral("\u304B\u3099\u306A"), QStringLiteral("gana, decomposed"), {}},
        {QStringLiteral("Main"), QStringLiteral("\u306F\u309A\u3093"), QStringLiteral("pan, decomposed"), {}},
        {QStringLiteral("Main"), QStringLiteral("\u306F\u3093"), QStringLiteral("han"), {}},
        {QStringLiteral("Other"), QStringLiteral("tr"), QStringLiteral("x"), {}},
        {QStringLiteral("Other"), QStringLiteral("t\u3099r"), QStringLiteral("y"), {}},
    });
    const QStringList patterns = {
        QStringLiteral("\u304B\u306A"), QStringLiteral("\u306F\u3093"), QStringLiteral("tr"),
        QStringLiteral("^\u304B "), QStringLiteral("^\u306F\u3093 "),
    };
    for (const QString &pattern : patterns)
        expectPatternSearch(fixture.db(), pattern);
    expectSameBothWays(fixture.db(), {QStringLiteral("\u304B\u306A"), QStringLiteral("\u304B"), QStringLiteral("\u306F\u3093"), QStringLiteral("tr")},
                       {{}, {1}});
}

// Patterns whose exact form the index must not take: a range read as its
// two ends, a group that folds to nothing (which would match anywhere),
// and alternatives one of which begins another (whose matching could take
// exponential time); and the lookups' own forms, which it must take.
TEST(IndexedLookup, PatternsWithAndWithoutAnExactForm)
{
    const std::vector<std::pair<QString, bool>> cases = {
        {QStringLiteral("[b-d]"), false},
        {QStringLiteral("x[ -.]"), false},
        {QStringLiteral("(\u0301)"), false},
        {QStringLiteral("(s|ss)x"), false},
        {QStringLiteral("(ss|s)(ss|s)(ss|s)"), false},
        {QStringLiteral("[-.]"), true},
        {QStringLiteral("(ss|\u00DF)"), true},
        {LookupQuery::searchPattern(QStringLiteral("Stra\u00DFe")), true},
        {QStringLiteral("[ (?.,;]") + LookupQuery::searchPattern(QStringLiteral("house")) + QStringLiteral("[ )?.,;]"), true},
    };
    for (const auto &[pattern, exact] : cases) {
        const std::optional<FoldedPattern> read = FoldedPattern::read(pattern);
        ASSERT_TRUE(read.has_value()) << pattern.toStdString();
        EXPECT_EQ(read->isExact(), exact) << pattern.toStdString();
    }
}

// DICTIONARY_NO_INDEX=1 makes a database opened afterwards scan every
// record, with the same results; any other value leaves the index on.
TEST(IndexedLookup, EnvironmentTurnsTheIndexOff)
{
    const QByteArray saved = qgetenv("DICTIONARY_NO_INDEX");
    const bool wasSet = qEnvironmentVariableIsSet("DICTIONARY_NO_INDEX");
    SearchRequest request = LookupQuery::request(QStringLiteral("strasse"), LookupQuery::Contain, {}, {1, 2, 3});
    request.columns = {QStringLiteral("original"), QStringLiteral("translated")};
    struct Case {
        const char *value; // nullptr: unset
        bool indexed;
    };
    const Case cases[] = {{"1", false}, {"0", true}, {"", true}, {nullptr, true}};
    QStringList expected;
    for (const Case &c : cases) {
        if (c.value)
            qputenv("DICTIONARY_NO_INDEX", c.value);
        else
            qunsetenv("DICTIONARY_NO_INDEX");
        LookupDatabase fixture(trickyEntries());
        qint64 count = -1;
        std::shared_ptr<VCursor> cursor = fixture.db().Search(request);
        EXPECT_EQ(cursor->plan() != VCursor::Plan::Scan, c.indexed) << (c.value ? c.value : "(unset)");
        const QStringList rows = readRows(*cursor, &count);
        if (expected.isEmpty())
            expected = rows;
        EXPECT_EQ(rows, expected) << (c.value ? c.value : "(unset)");
        EXPECT_GT(count, 0);
    }
    if (wasSet)
        qputenv("DICTIONARY_NO_INDEX", saved);
    else
        qunsetenv("DICTIONARY_NO_INDEX");
}

// Open builds the index and the order on a worker thread: closing at once
// stops it, and a lookup right after opening gives the full scan's result.
TEST(IndexedLookup, ClosingWhileTheIndexIsBuiltAndLookingUpAtOnce)
{
    for (int n = 0; n < 5; ++n) {
        EIdb db;
        db.Open(QStringLiteral(FIXTURE_DATABASE));
        if (n % 2)
            db.Close();
    }
    EIdb db;
    db.Open(QStringLiteral(FIXTURE_DATABASE));
    const LookupResult fast = lookUp(db, true, QStringLiteral("e"), LookupQuery::Contain, {});
    EXPECT_GT(fast.displayed, 0) << fast.errorMessage.toStdString();
    const LookupResult scan = Lookup::runStatement(db, lookupInput(QStringLiteral("e"), LookupQuery::Contain));
    EXPECT_EQ(fast.displayed, scan.displayed);
    EXPECT_EQ(fast.really, scan.really);
    EXPECT_EQ(fast.text, scan.text);
    EXPECT_EQ(fast.style, scan.style);
}

// While Open's worker builds the index, lookups do not wait for it: they
// answer by the full scan, with the same result as the index gives later.
TEST(IndexedLookup, LookupsDoNotWaitForTheIndexBeingBuilt)
{
    std::promise<void> letGo;
    std::shared_future<void> held = letGo.get_future().share();
    // (The worker is let go after a while in any case, so that a lookup
    // that waits for it shows as a failure instead of a hang.)
    LookupDatabase fixture(trickyEntries(), [held] { held.wait_for(std::chrono::seconds(5)); });
    struct Case {
        const char *query;
        int kind;
    };
    const Case cases[] = {{"strasse", LookupQuery::Equal}, {"kio", LookupQuery::BeginWith}, {"e", LookupQuery::Contain}};
    std::vector<LookupResult> during;
    for (const Case &c : cases) {
        during.push_back(lookUp(fixture.db(), true, QString::fromUtf8(c.query), c.kind, {}));
        EXPECT_EQ(during.back().plan, VCursor::Plan::Scan) << c.query;
        EXPECT_GT(during.back().displayed, 0) << c.query;
    }
    letGo.set_value();
    ASSERT_TRUE(fixture.db().prepareIndex(QStringLiteral("Dictionary"), QStringLiteral("searchIn")));
    for (size_t k = 0; k < std::size(cases); ++k) {
        const LookupResult after = lookUp(fixture.db(), true, QString::fromUtf8(cases[k].query), cases[k].kind, {});
        EXPECT_NE(after.plan, VCursor::Plan::Scan) << cases[k].query;
        EXPECT_EQ(after.really, during[k].really) << cases[k].query;
        EXPECT_EQ(after.text, during[k].text) << cases[k].query;
        EXPECT_EQ(after.style, during[k].style) << cases[k].query;
        EXPECT_EQ(after.map.items(), during[k].map.items()) << cases[k].query;
    }
}

// Searches whose cursors are open at once read the same statement text;
// each reads its own records, also when one is ended before the others
// and a new search takes its place.
TEST(IndexedLookup, SearchCursorsOpenAtOnceReadTheirOwnRecords)
{
    std::vector<LookupDatabase::Entry> entries;
    const QStringList heads = {QStringLiteral("Apfel"), QStringLiteral("Abend"), QStringLiteral("Birne")};
    for (int i = 0; i < 600; ++i)
        entries.push_back({i % 2 ? QStringLiteral("Second") : QStringLiteral("First"),
                           heads.at(i % heads.size()) + QString::number(i), QStringLiteral("entry %1").arg(i), QString()});
    LookupDatabase fixture(entries);
    EIdb &db = fixture.db();
    const auto search = [&](const char *query) {
        return db.Search(LookupQuery::request(QString::fromUtf8(query), LookupQuery::BeginWith, {}, db.booksT->ids()));
    };
    const auto alone = [&](const char *query) {
        qint64 count = -1;
        return readRows(*search(query), &count, -1);
    };
    const QStringList apfel = alone("apfel");
    const QStringList abend = alone("abend");
    const QStringList birne = alone("birne1");
    ASSERT_GT(apfel.size(), 130);
    ASSERT_NE(apfel, abend);

    // Both read in turns, past the records put in order first.
    std::shared_ptr<VCursor> a = search("apfel");
    std::shared_ptr<VCursor> b = search("abend");
    EXPECT_NE(a->plan(), VCursor::Plan::Scan);
    const auto row = [](const VCursor &cursor) {
        QStringList columns;
        for (int k = 1; k <= cursor.ColumnCount(); ++k)
            columns << cursor.value(k).toString();
        return columns.join(QLatin1Char('|'));
    };
    QStringList readA;
    QStringList readB;
    bool moreA = a->Position() > 0;
    bool moreB = b->Position() > 0;
    while (moreA || moreB) {
        if (moreA) {
            readA << row(*a);
            moreA = a->NextRecord();
        }
        if (moreB) {
            readB << row(*b);
            moreB = b->NextRecord();
        }
    }
    a.reset();
    std::shared_ptr<VCursor> c = search("birne1");
    qint64 count = -1;
    EXPECT_EQ(readRows(*c, &count, -1), birne);
    EXPECT_EQ(readRows(*b, &count, -1), abend);
    // (readRows adds a line of its second reading.)
    EXPECT_EQ(readA, apfel.mid(0, apfel.size() - 1));
    EXPECT_EQ(readB, abend.mid(0, abend.size() - 1));
}

namespace {
// Builds the search index of the database with no more address space than
// megabytes, then looks up through it: exits with 0 when it took the index,
// 1 when it did not, and 2 when the memory ran out.
void buildIndexWithin(EIdb &db, qint64 megabytes)
{
    const rlim_t limit = rlim_t(megabytes) * 1024 * 1024;
    const rlimit tight{limit, limit};
    setrlimit(RLIMIT_AS, &tight);
    try {
        db.prepareIndex(QStringLiteral("Dictionary"), QStringLiteral("searchIn"));
        db.setUseIndex(true);
        const SearchRequest request = LookupQuery::request(QStringLiteral("haus"), LookupQuery::Contain, {}, db.booksT->ids());
        std::_Exit(db.Search(request)->plan() != VCursor::Plan::Scan ? 0 : 1);
    } catch (const std::bad_alloc &) {
        std::_Exit(2);
    }
}
} // namespace

// The search index of a table of a few records took some 50 MB to build,
// and under the fuzzer seconds of work over its two million buckets,
// whatever the table held: the building now follows the size of the texts,
// and that of a few records fits in a few megabytes.
TEST(IndexedLookupDeathTest, TheSearchIndexOfAFewRecordsTakesLittleToBuild)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // No worker of Open builds it: the index is built in the child, on its
    // own thread.
    const testsupport::EnvironmentVariable noIndex("DICTIONARY_NO_INDEX", "1");
    LookupDatabase fixture(trickyEntries());
    const qint64 held = testsupport::addressSpaceMB();
    ASSERT_GT(held, 0);
    EXPECT_EXIT(buildIndexWithin(fixture.db(), held + 16), testing::ExitedWithCode(0), "");
}
