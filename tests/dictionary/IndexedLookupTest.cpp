#include "LookupDatabase.h"
#include "LookupTestInput.h"

#include "dictionary/EIdb.h"
#include "dictionary/Lookup.h"
#include "dictionary/LookupQuery.h"
#include "platform/engine/SearchIndex.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <memory>

// The query planner answers the lookup's REGEX conditions through the
// search index; every lookup must give what the full scan gives, byte for
// byte: count, entries, order, text, style and map.
namespace {

LookupResult lookUp(EIdb &db, bool useIndex, const QString &query, int kind, const QList<qint32> &books)
{
    db.setUseIndex(useIndex);
    return Lookup::run(db, lookupInput(query, kind, books));
}

// Runs every query of every kind over every book selection both ways and
// reports each difference; returns how many lookups went through the index.
int expectSameBothWays(EIdb &db, const QStringList &queries, const QList<QList<qint32>> &bookSets)
{
    int indexed = 0;
    for (const QList<qint32> &books : bookSets) {
        for (const int kind : {0, 1, 2, 3, 7}) {
            for (const QString &q : queries) {
                const LookupResult fast = lookUp(db, true, q, kind, books);
                indexed += db.lastSelectUsedIndex() ? 1 : 0;
                const LookupResult scan = lookUp(db, false, q, kind, books);
                EXPECT_FALSE(db.lastSelectUsedIndex());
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
    EXPECT_TRUE(fixture.db().lastSelectUsedIndex());
    EXPECT_EQ(r.displayed, 1);
    r = lookUp(fixture.db(), true, QStringLiteral("strasse"), LookupQuery::Equal, {});
    EXPECT_TRUE(fixture.db().lastSelectUsedIndex());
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
    for (const Case &c : cases)
        EXPECT_EQ(SearchIndex::literalRuns(c.pattern), c.runs) << c.pattern.toStdString();
}

// Results far larger than the records the ordered path sorts itself: every
// record, read to the end, then again from the first, and the count read
// first, must be the full scan's; many headwords sort equal (same book and
// text), some only by accent or case, so the boundary of the sorted first
// records falls inside groups of equal records.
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
    const std::vector<QString> statements = {
        LookupQuery::statement(QStringLiteral("a"), LookupQuery::BeginWith, {}),
        LookupQuery::statement(QStringLiteral("e"), LookupQuery::Contain, {}),
        LookupQuery::statement(QStringLiteral("entry"), LookupQuery::Equal, {}),
        LookupQuery::statement(QStringLiteral("apfel"), LookupQuery::BeginWith, {1}),
        LookupQuery::statement(QStringLiteral("(sth.)"), LookupQuery::Contain, {2, 1}),
        LookupQuery::statement(QStringLiteral("zzz"), LookupQuery::Contain, {}),
    };
    auto readAll = [&](bool useIndex, const QString &sql, qint64 *count) {
        db.setUseIndex(useIndex);
        auto cursor = db.SqlSelect(sql, 1, 2, 1);
        *count = cursor->RecordCount();
        QStringList rows;
        if (cursor->FirstRecord()) {
            do {
                QStringList row;
                for (int c = 1; c <= cursor->ColumnCount(); ++c)
                    row << cursor->value(c).toString();
                rows << row.join(QLatin1Char('|'));
            } while (cursor->NextRecord());
        }
        // Back to the first record after the end.
        if (cursor->FirstRecord())
            rows << QStringLiteral("first: ") + cursor->value(1).toString() + cursor->value(3).toString();
        return rows;
    };
    for (const QString &sql : statements) {
        qint64 fastCount = -1;
        qint64 scanCount = -1;
        const QStringList fast = readAll(true, sql, &fastCount);
        const QStringList scan = readAll(false, sql, &scanCount);
        EXPECT_EQ(fastCount, scanCount) << sql.toStdString();
        EXPECT_EQ(fast, scan) << sql.toStdString();
        EXPECT_EQ(qint64(fast.size()) - (fast.isEmpty() ? 0 : 1), fastCount) << sql.toStdString();
    }
    db.setUseIndex(true);
}

// Open builds the index and the order on a worker thread: closing at once
// stops it, and a lookup right after opening waits for it and gives the
// full scan's result.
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
    const LookupResult scan = lookUp(db, false, QStringLiteral("e"), LookupQuery::Contain, {});
    EXPECT_EQ(fast.displayed, scan.displayed);
    EXPECT_EQ(fast.really, scan.really);
    EXPECT_EQ(fast.text, scan.text);
    EXPECT_EQ(fast.style, scan.style);
}
