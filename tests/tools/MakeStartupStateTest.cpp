#include "dictionary/StartupStateFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

int runTool(const QStringList &args)
{
    QProcess tool;
    tool.start(QStringLiteral(BUILD_BIN_DIR "/make-startup-state"), args);
    if (!tool.waitForFinished(60000))
        return -1;
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

TEST(MakeStartupState, WritesTheDefaultCopyFromALookupOfApple)
{
    if (!QFile::exists(QStringLiteral(FIXTURE_DATABASE)))
        GTEST_SKIP() << "no fixture database";
    QTemporaryDir dir;
    const QString out = dir.filePath(StartupStateFile::fileName());
    ASSERT_EQ(runTool({QStringLiteral("--db"), QStringLiteral(FIXTURE_DATABASE), QStringLiteral("--out"), out,
                       QStringLiteral("--edition"), QStringLiteral("eg902")}),
              0);

    // A first start (no user file) shows it: the fixture's two entries of
    // "apple", fewer than the edition's six.
    const auto loaded = StartupStateFile::load(dir.filePath(QStringLiteral("user/none")), out,
                                               StartupStateFile::editionDefaultCounts(QStringLiteral("eg902")));
    ASSERT_EQ(loaded.source, StartupStateFile::Source::DefaultCopy);
    ASSERT_TRUE(loaded.view.has_value());
    EXPECT_EQ(loaded.view->query, QStringLiteral("apple"));
    EXPECT_EQ(loaded.view->map.entryCount(), 2);
    EXPECT_EQ(loaded.view->map.count(), 4 * 2 + 1);
    EXPECT_TRUE(loaded.view->text.contains(QStringLiteral("apple")));
    EXPECT_FALSE(loaded.view->style.isEmpty());
}

// A first start shows the edition's own count of entries: the view holds
// that many, the first of the lookup, so that the label tells the truth;
// the Japanese-English edition, which has no count of its own, shows the
// whole lookup and its count.
TEST(MakeStartupState, TheViewHoldsTheEditionsCountOfEntries)
{
    if (!QFile::exists(QStringLiteral(FIXTURE_DATABASE)))
        GTEST_SKIP() << "no fixture database";
    struct Case {
        const char *edition;
        int entries;
    };
    for (const Case &c : {Case{"eg902", 6}, Case{"es902", 6}, Case{"ei902", 8}, Case{"je902", 20}}) {
        SCOPED_TRACE(c.edition);
        QTemporaryDir dir;
        const QString out = dir.filePath(StartupStateFile::fileName());
        const QString edition = QString::fromLatin1(c.edition);
        ASSERT_EQ(runTool({QStringLiteral("--db"), QStringLiteral(FIXTURE_DATABASE), QStringLiteral("--out"), out,
                           QStringLiteral("--edition"), edition, QStringLiteral("--query"), QStringLiteral("a")}),
                  0);
        const auto loaded = StartupStateFile::load(dir.filePath(QStringLiteral("user/none")), out,
                                                   StartupStateFile::editionDefaultCounts(edition));
        ASSERT_TRUE(loaded.view.has_value());
        EXPECT_EQ(loaded.view->map.entryCount(), c.entries);
        EXPECT_EQ(loaded.foundDisplayed, c.entries);
        EXPECT_EQ(loaded.foundReally, 0);
        EXPECT_EQ(loaded.view->text.count(QStringLiteral("] Google | Images")), c.entries);
        EXPECT_EQ(loaded.view->query, QStringLiteral("a"));
    }
}

// A first start shows "begin with": the view is of that kind whatever the
// edition, also when fewer entries begin with the query than the edition
// shows. One entry of the fixture has a word that begins with "er",
// seventeen contain it.
TEST(MakeStartupState, TheViewIsOfTheKindAFirstStartShows)
{
    if (!QFile::exists(QStringLiteral(FIXTURE_DATABASE)))
        GTEST_SKIP() << "no fixture database";
    for (const char *edition : {"eg902", "ei902", "es902", "je902"}) {
        SCOPED_TRACE(edition);
        QTemporaryDir dir;
        const QString out = dir.filePath(StartupStateFile::fileName());
        ASSERT_EQ(runTool({QStringLiteral("--db"), QStringLiteral(FIXTURE_DATABASE), QStringLiteral("--out"), out,
                           QStringLiteral("--edition"), QString::fromLatin1(edition), QStringLiteral("--query"),
                           QStringLiteral("er")}),
                  0);
        const auto loaded = StartupStateFile::load(out, dir.filePath(QStringLiteral("none")));
        ASSERT_TRUE(loaded.view.has_value());
        EXPECT_EQ(loaded.view->map.entryCount(), 1);
        EXPECT_EQ(loaded.foundDisplayed, 1);
        const QList<ResultMap::Item> items = loaded.view->map.entry(1);
        ASSERT_EQ(items.size(), 4);
        const QString entry = items.at(0).second + u' ' + items.at(1).second + u' ' + items.at(2).second;
        EXPECT_TRUE(QRegularExpression(QStringLiteral("\\ber"), QRegularExpression::CaseInsensitiveOption)
                        .match(entry)
                        .hasMatch())
            << entry.toStdString();
    }
}

// With --correction-links every entry of the view carries a correction link.
TEST(MakeStartupState, CorrectionLinksLeadIntoTheCorrectionWindow)
{
    if (!QFile::exists(QStringLiteral(FIXTURE_DATABASE)))
        GTEST_SKIP() << "no fixture database";
    QTemporaryDir dir;
    const QString out = dir.filePath(StartupStateFile::fileName());
    ASSERT_EQ(runTool({QStringLiteral("--db"), QStringLiteral(FIXTURE_DATABASE), QStringLiteral("--correction-links"),
                       QStringLiteral("--out"), out}),
              0);
    const auto loaded = StartupStateFile::load(out, dir.filePath(QStringLiteral("none")));
    ASSERT_EQ(loaded.source, StartupStateFile::Source::UserFile);
    ASSERT_TRUE(loaded.view.has_value());
    EXPECT_EQ(loaded.view->text.count(QStringLiteral("] Suggest a Correction")), loaded.foundDisplayed);
    EXPECT_EQ(loaded.view->text.count(QStringLiteral("] Google | Images")), loaded.foundDisplayed);
}

TEST(MakeStartupState, FailsWithoutWritingOnBadInput)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("state"));
    EXPECT_EQ(runTool({QStringLiteral("--out"), out}), 2);
    EXPECT_EQ(runTool({QStringLiteral("--db"), dir.filePath(QStringLiteral("missing.vdb")), QStringLiteral("--out"), out}), 1);
    if (QFile::exists(QStringLiteral(FIXTURE_DATABASE))) {
        EXPECT_EQ(runTool({QStringLiteral("--db"), QStringLiteral(FIXTURE_DATABASE), QStringLiteral("--out"), out,
                           QStringLiteral("--query"), QStringLiteral("zzzzqqq")}),
                  1);
    }
    EXPECT_FALSE(QFile::exists(out));
}

} // namespace
