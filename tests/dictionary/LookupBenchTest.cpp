/*
 * Runs the lookup-bench program from the build folder as a child process against a small
 * dictionary database and checks its exit codes and the JSON it prints. bench waits for the
 * program to end, then turns each non-empty line of its standard output into a JSON object. A dump
 * run gives one object per query, and a timed run gives a single summary object. The fixture
 * builds the database afresh in a temporary folder for each test, and its file path is what the
 * program gets after --db.
 */
#include "LookupDatabase.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryFile>

namespace {

// The result of one run. exitCode stays -1 when the program does not finish within the wait, so a
// hung run fails the exit-code checks.
struct BenchRun {
    int exitCode = -1;
    QList<QJsonObject> lines;
};

// Output is read only after the process ends. A line that is not a JSON object parses to a null
// document, whose object() is empty.
BenchRun bench(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(BUILD_BIN_DIR "/lookup-bench"), args);
    BenchRun run;
    if (!p.waitForFinished(60000))
        return run;
    run.exitCode = p.exitCode();
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        // Blank lines are skipped, so the newline after the last line adds no empty object.
        if (!line.isEmpty())
            run.lines.append(QJsonDocument::fromJson(line).object());
    }
    return run;
}

class LookupBenchTest : public ::testing::Test {
protected:
    // Three entries in two books. LookupDatabase numbers books in the order they first appear, so
    // "Main Dictionary" is book 1 and "Slang" is book 2, which is what --books 1 selects below.
    LookupDatabase db{{{QStringLiteral("Main Dictionary"), QStringLiteral("Haus"), QStringLiteral("house; home"), {}},
                       {QStringLiteral("Main Dictionary"), QStringLiteral("Hausfrau"), QStringLiteral("housewife"), {}},
                       {QStringLiteral("Slang"), QStringLiteral("Bude"), QStringLiteral("house"), {}}}};
};

} // namespace

TEST_F(LookupBenchTest, DumpPrintsOneLineOfJsonPerQuery)
{
    // With begin-with lookups limited to book 1, "haus" finds Haus and Hausfrau, while Bude in
    // book 2 stays out. "nothing" finds no entry.
    const BenchRun run = bench({QStringLiteral("--db"), db.file(), QStringLiteral("--kind"), QStringLiteral("begin"),
                           QStringLiteral("--books"), QStringLiteral("1"), QStringLiteral("--size"), QStringLiteral("12"),
                           QStringLiteral("--dump"), QStringLiteral("haus"), QStringLiteral("nothing")});
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 2);
    const QJsonObject found = run.lines[0];
    EXPECT_EQ(found[QStringLiteral("query")].toString(), QStringLiteral("haus"));
    EXPECT_TRUE(found[QStringLiteral("sql")].toString().contains(QStringLiteral("(d.myBook=1) AND ")));
    // really stays 0 when every found entry is displayed.
    EXPECT_EQ(found[QStringLiteral("displayed")].toInt(), 2);
    EXPECT_EQ(found[QStringLiteral("really")].toInt(), 0);
    EXPECT_EQ(found[QStringLiteral("status")].toString(), QStringLiteral("Found: 2"));
    // The senses of "house; home" are split at "; " onto their own lines.
    EXPECT_TRUE(found[QStringLiteral("text")].toString().startsWith(QStringLiteral("\r  Haus\r\t    house\r\t    home\r")));
    EXPECT_FALSE(QByteArray::fromBase64(found[QStringLiteral("style")].toString().toLatin1()).isEmpty());
    const QJsonArray map = found[QStringLiteral("map")].toArray();
    // Nine items are 4 per entry for 2 entries, plus the last item holding the query as typed.
    ASSERT_EQ(map.size(), 9);
    EXPECT_EQ(map[0].toArray(), (QJsonArray{QStringLiteral("W"), QStringLiteral("Haus")}));
    EXPECT_EQ(map[8].toArray(), (QJsonArray{QStringLiteral("ParolaRicercata"), QStringLiteral("haus")}));

    const QJsonObject none = run.lines[1];
    EXPECT_EQ(none[QStringLiteral("displayed")].toInt(), 0);
    EXPECT_EQ(none[QStringLiteral("really")].toInt(), 0);
    EXPECT_TRUE(none[QStringLiteral("text")].toString().isEmpty());
    EXPECT_TRUE(none[QStringLiteral("map")].toArray().isEmpty());
}

TEST_F(LookupBenchTest, QueriesPrintTheTimesOfAllLookups)
{
    QTemporaryFile queries;
    ASSERT_TRUE(queries.open());
    // Four lines, one of them empty. With --repeat 4 the expected 12 lookups are the three
    // non-empty queries times 4.
    queries.write("haus\nhouse\n\nzzz\n");
    queries.close();
    const BenchRun run = bench({QStringLiteral("--db"), db.file(), QStringLiteral("--kind"), QStringLiteral("contain"),
                           QStringLiteral("--queries"), queries.fileName(), QStringLiteral("--repeat"), QStringLiteral("4")});
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 1);
    const QJsonObject line = run.lines[0];
    EXPECT_EQ(line[QStringLiteral("kind")].toString(), QStringLiteral("contain"));
    EXPECT_EQ(line[QStringLiteral("lookups")].toInt(), 12);
    // Each timing statistic must be present as a number. The streamed key shows which one is
    // missing.
    for (const char *key : {"median_us", "p90_us", "p99_us", "max_us"})
        EXPECT_TRUE(line[QLatin1String(key)].isDouble()) << key;
    EXPECT_LE(line[QStringLiteral("median_us")].toDouble(), line[QStringLiteral("max_us")].toDouble());
}

TEST_F(LookupBenchTest, BadArgumentsAndMissingDatabase)
{
    // The kind "near" is expected to fail with exit 2, as is a run with neither --dump nor
    // --queries. A database path that does not exist gives exit 1 instead.
    EXPECT_EQ(bench({QStringLiteral("--db"), db.file(), QStringLiteral("--kind"), QStringLiteral("near"),
                     QStringLiteral("--dump"), QStringLiteral("x")}).exitCode, 2);
    EXPECT_EQ(bench({QStringLiteral("--db"), db.file(), QStringLiteral("--kind"), QStringLiteral("begin")}).exitCode, 2);
    EXPECT_EQ(bench({QStringLiteral("--db"), QStringLiteral("/nonexistent/db.vdb"), QStringLiteral("--kind"),
                     QStringLiteral("begin"), QStringLiteral("--dump"), QStringLiteral("x")}).exitCode, 1);
}
