#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    bool exited = false;   // ended by itself, not by a signal or the time limit
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program of the build with its desktop variables replaced by
// `desktop` (name, value; an empty value removes the variable).
ProgramRun runProgram(const QStringList &args, const QList<std::pair<QString, QString>> &desktop)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    for (const auto &[name, value] : desktop)
        env.insert(name, value);
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(BUILD_BIN_DIR "/dictionary"), args);
    ProgramRun run;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exited = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// --help needs no display: the usage and every environment variable the
// program reads, and the program ends.
TEST(CommandLine, HelpListsTheEnvironmentAndEnds)
{
    const ProgramRun run = runProgram({QStringLiteral("--help")}, {});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith("usage: dictionary")) << run.out.toStdString();
    for (const char *variable : {"DICTIONARY_DATA_DIR", "DICTIONARY_DB_KEY", "DICTIONARY_SITE", "DICTIONARY_SPEECH_ENGINE",
                                 "DICTIONARY_NO_INDEX", "DICTIONARY_QUIT_WHEN_SHOWN", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                 "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "PATH"})
        EXPECT_TRUE(run.out.contains(variable)) << variable;
    EXPECT_EQ(run.err, QByteArray());
}

// Without a display the program says so and ends with status 1, whether no
// display is named or the one named cannot be opened; it never aborts. Its
// own message comes first, before anything Qt says about the display.
TEST(CommandLine, WithoutADisplayTheProgramSaysSoAndEnds)
{
    struct Case {
        const char *name;
        QList<std::pair<QString, QString>> desktop;
        const char *says;
    };
    const Case cases[] = {
        {"none named", {}, "dictionary: no display"},
        {"one that cannot be opened",
         {{QStringLiteral("DISPLAY"), QStringLiteral(":87654")}, {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}},
         "dictionary: the display could not be opened (DISPLAY=:87654"},
        {"one that cannot be opened, no platform named",
         {{QStringLiteral("DISPLAY"), QStringLiteral(":87654")}},
         "dictionary: the display could not be opened (DISPLAY=:87654"},
        {"a platform named without a display",
         {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}},
         "dictionary: the display could not be opened (DISPLAY=,"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = runProgram({}, c.desktop);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.startsWith(c.says)) << run.err.toStdString();
    }
}

} // namespace
