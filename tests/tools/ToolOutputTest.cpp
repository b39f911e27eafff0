#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a tool of the build as a user's shell would: without a session's
// XDG_RUNTIME_DIR and without a Qt platform chosen.
ToolRun runTool(const QString &tool, const QStringList &args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(BUILD_BIN_DIR "/") + tool, args);
    ToolRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Each tool and benchmark answers --help with its usage on its standard
// output, and nothing else.
TEST(ToolOutput, HelpPrintsTheUsage)
{
    for (const char *tool : {"build-dictionary", "make-startup-state", "lookup-bench", "window-bench"}) {
        SCOPED_TRACE(tool);
        const ToolRun run = runTool(QString::fromLatin1(tool), {QStringLiteral("--help")});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.out.startsWith("usage: " + QByteArray(tool) + ' ')) << run.out.toStdString();
        EXPECT_EQ(run.err, QByteArray());
    }
}

// A tool that does its work says what it did and nothing of Qt's about the
// session it runs in.
TEST(ToolOutput, AToolRunPrintsOnlyItsOwnLines)
{
    if (!QFile::exists(QStringLiteral(FIXTURE_DATABASE)))
        GTEST_SKIP() << "no fixture database";
    QTemporaryDir dir;
    const ToolRun state = runTool(QStringLiteral("make-startup-state"),
                              {QStringLiteral("--db"), QStringLiteral(FIXTURE_DATABASE), QStringLiteral("--out"),
                               dir.filePath(QStringLiteral("state"))});
    EXPECT_EQ(state.exitCode, 0);
    EXPECT_EQ(state.err, QByteArray());
    EXPECT_EQ(state.out, QByteArray());

    const ToolRun bench = runTool(QStringLiteral("lookup-bench"),
                              {QStringLiteral("--db"), QStringLiteral(FIXTURE_DATABASE), QStringLiteral("--kind"),
                               QStringLiteral("begin"), QStringLiteral("--dump"), QStringLiteral("apple")});
    EXPECT_EQ(bench.exitCode, 0);
    EXPECT_TRUE(bench.out.startsWith("{\"displayed\":")) << bench.out.toStdString();
    // Its one line of timings, and nothing more.
    EXPECT_TRUE(bench.err.startsWith("lookup-bench: open ")) << bench.err.toStdString();
    EXPECT_EQ(bench.err.count('\n'), 1) << bench.err.toStdString();
}

} // namespace
