#include "platform/core/DataDirectory.h"
#include "support/ScopedUmask.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(UserFolders, FollowXdgVariables)
{
    testsupport::TestEnvironment env;
    EXPECT_EQ(platform::preferencesFolder(), env.configHome());
    EXPECT_EQ(platform::applicationSupportFolder(), env.dataHome());
}

TEST(UserFolders, RelativeOrEmptyXdgValueFallsBackToHome)
{
    testsupport::TestEnvironment env;
    struct Case { const char *value; };
    for (const Case c : {Case{"relative/path"}, Case{""}}) {
        qputenv("XDG_CONFIG_HOME", c.value);
        qputenv("XDG_DATA_HOME", c.value);
        EXPECT_EQ(platform::preferencesFolder(), QDir::homePath() + "/.config") << c.value;
        EXPECT_EQ(platform::applicationSupportFolder(), QDir::homePath() + "/.local/share") << c.value;
    }
}

TEST(DataDirectory, OverrideWinsOverEnvironment)
{
    qputenv("DICTIONARY_DATA_DIR", "/tmp/from-env");
    EXPECT_EQ(platform::dataDirectory(), "/tmp/from-env");
    platform::setDataDirectory("/tmp/override/");
    EXPECT_EQ(platform::dataDirectory(), "/tmp/override");
    platform::setDataDirectory(QString());
    qunsetenv("DICTIONARY_DATA_DIR");
    EXPECT_TRUE(platform::dataDirectory().endsWith("/share/dictionary"));
}

// The program's folders are the user's own: made 0700 whatever the umask,
// an open one of the user's closed; a link or a file is left as it is.
TEST(UserFolders, APrivateFolderIsMadeAndClosedToOthers)
{
    const testsupport::ScopedUmask usual(022);
    QTemporaryDir dir;
    const auto mode = [](const QString &path) { return testsupport::permissionBits(QFile::encodeName(path).constData()); };

    const QString made = dir.filePath("config/Tarvex/English-German Dict");
    ASSERT_TRUE(platform::makePrivateFolder(made));
    for (const QString &folder : {dir.filePath("config"), dir.filePath("config/Tarvex"), made})
        EXPECT_EQ(mode(folder), 0700) << folder.toStdString();

    const QString open = dir.filePath("open");
    ASSERT_TRUE(QDir().mkdir(open));
    ASSERT_EQ(mode(open), 0755);
    ASSERT_TRUE(platform::makePrivateFolder(open));
    EXPECT_EQ(mode(open), 0700);

    // A link to a folder serves, and neither it nor its folder is changed.
    const QString target = dir.filePath("target");
    ASSERT_TRUE(QDir().mkdir(target));
    ASSERT_TRUE(QFile::link(target, dir.filePath("link")));
    EXPECT_TRUE(platform::makePrivateFolder(dir.filePath("link")));
    EXPECT_EQ(mode(target), 0755);

    QFile file(dir.filePath("file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_FALSE(platform::makePrivateFolder(dir.filePath("file")));
    EXPECT_FALSE(platform::makePrivateFolder(dir.filePath("file/below")));
}
