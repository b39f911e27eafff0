#include "platform/engine/FoldedPattern.h"
#include "platform/engine/SqlTranslator.h"
#include "platform/engine/Valentina.h"

#include "support/ReadAtExit.h"

#include <QStringList>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

TEST(Valentina, StartReadBackAndShutDown)
{
    Valentina::Init(10485760);
    EXPECT_EQ(Valentina::CacheSize(), 10485760);
    Valentina::ShutDown();
    EXPECT_EQ(Valentina::CacheSize(), 0);
    Valentina::Init(0);
    EXPECT_EQ(Valentina::CacheSize(), 0) << "a cache of 0 bytes means the engine did not start";
}

namespace {

// What a worker reads of the tables, as one text: the runs of a pattern,
// the word queries of "equal" and "begin with", a statement, the letters
// whose text the folding keeps exact.
std::string whatAWorkerReads()
{
    std::string out;
    const std::optional<FoldedPattern> pattern = FoldedPattern::read(QStringLiteral("^\u00C4rger\u00DF"));
    for (const std::string &run : pattern->runs())
        out += run + '|';
    // "haus" as the lookup folds it.
    const QString haus = QStringLiteral("h(a|\u00E1|\u00E0|\u00E2|\u00E4|\u00E3|\u00E5)"
                                        "(u|\u00FA|\u00F9|\u00FB|\u00FC)s");
    const std::vector<QStringList> wordPatterns = {
        {QStringLiteral("^%1[ )?.,;]"), QStringLiteral("[ (?.,;]%1[ )?.,;]"), QStringLiteral("^%1$"),
         QStringLiteral("[ (?.,;]%1$")},
        {QStringLiteral("^%1"), QStringLiteral("[ (?.,;]%1")},
    };
    for (const QStringList &patterns : wordPatterns) {
        std::vector<FoldedPattern> read;
        for (const QString &p : patterns)
            read.push_back(*FoldedPattern::read(p.arg(haus)));
        const std::optional<FoldedWordQuery> query = FoldedPattern::wordQuery(read);
        out += !query ? std::string("none|")
                      : (query->whole ? "whole " : "start ") + query->fixedStart + ' ' + query->runWord + '|';
    }
    out += SqlTranslator::translate(QStringLiteral("SELECT a FROM t WHERE a <> 'x' OR a >= 2")).sql.toStdString();
    out += '|';
    // The letters whose text the folding keeps exact.
    for (char32_t c = 0; c < 0x10000; ++c)
        out += FoldedPattern::keepsTextExact(c) ? '1' : '0';
    return out;
}

} // namespace

// Qt ends the process with exit() when the display is lost, while a worker
// may still be building the search index or running a lookup: the tables
// those read (the letters of the folded patterns, the shapes of a word
// query, the operators of a statement) were destroyed under them as the
// process ended, and the worker crashed (a SIGSEGV at the session's end).
// A worker that reads them while the process ends finds them as they were.
TEST(EngineLifecycleDeathTest, TheTablesOfAWorkerOutliveTheEndOfTheProcess)
{
    testsupport::expectReadAsBeforeWhileTheProcessEnds(whatAWorkerReads);
    // The word queries were made, so the tables of their shapes were read.
    // (Only after the child: there, nothing may be read before its start.)
    EXPECT_EQ(whatAWorkerReads().find("none"), std::string::npos);
}
