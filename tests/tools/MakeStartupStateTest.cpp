#include "dictionary/StartupStateFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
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
    ASSERT_EQ(runTool({QStringLiteral("--db"), QStringLiteral(FIXTURE_DATABASE), QStringLiteral("--out"), out}), 0);

    // A first start (no user file) shows it.
    const auto loaded = StartupStateFile::load(dir.filePath(QStringLiteral("user/none")), out,
                                               StartupStateFile::editionDefaultCounts(QStringLiteral("eg902")));
    ASSERT_EQ(loaded.source, StartupStateFile::Source::DefaultCopy);
    ASSERT_TRUE(loaded.view.has_value());
    EXPECT_EQ(loaded.view->query, QStringLiteral("apple"));
    EXPECT_GE(loaded.foundDisplayed, 1);
    EXPECT_EQ(loaded.view->map.count(), 4 * loaded.foundDisplayed + 1);
    EXPECT_EQ(loaded.view->map.entryCount(), loaded.foundDisplayed);
    EXPECT_TRUE(loaded.view->text.contains(QStringLiteral("apple")));
    EXPECT_FALSE(loaded.view->style.isEmpty());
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
