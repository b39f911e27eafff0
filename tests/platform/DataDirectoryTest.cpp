#include "platform/core/DataDirectory.h"
#include "support/AnotherUser.h"
#include "support/ScopedUmask.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>
#include <vector>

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

// Root launched with another user's HOME (as sudo -E leaves it) made its own
// .config, .config/Tarvex/..., .cache and .cache/dictionary in that user's
// home. Before anything is made, the folder that the program would make
// something in on its way to each of its folders is judged: the folder
// itself when it is there, else the nearest one above it that is there;
// one that is not the user's own stops the launch. The test's folders are
// its own user's; judged for another user, they are that user's "another
// user's" folders, as a plain user's home is to root.
TEST(UserFolders, AFolderOfAnotherUserOnTheWayIsFoundBeforeAnythingIsMade)
{
    using testsupport::kAnotherUser;
    const uid_t me = ::geteuid();
    const QString edition = QStringLiteral("/.config/Tarvex/English-Italian Dict");
    const QString data = QStringLiteral("/.local/share/Tarvex/English-Italian Dict");
    const QString socket = QStringLiteral("/.cache/dictionary");
    struct Case {
        const char *name;
        QStringList existing; // folders made in the home first
        QStringList folders;  // the program's folders in the home ("" for none)
        uid_t judgedFor;
        std::optional<QString> found; // the folder named, in the home
    };
    const std::vector<Case> cases = {
        {"missing .config", {}, {edition}, kAnotherUser, ""},
        {"missing .cache", {"/.config"}, {socket}, kAnotherUser, ""},
        {"an existing .config", {"/.config"}, {edition}, kAnotherUser, "/.config"},
        {"an existing Tarvex", {"/.config/Tarvex"}, {edition}, kAnotherUser, "/.config/Tarvex"},
        {"the existing folder itself", {edition}, {edition}, kAnotherUser, edition},
        {"the first of the folders", {"/.cache", "/.local"}, {"", data, socket}, kAnotherUser, "/.local"},
        {"the user's own, whatever is above the home", {"/.cache"}, {edition, data, socket}, me, std::nullopt},
        {"a file on the way is left to the making", {}, {"/file/Tarvex"}, kAnotherUser, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        for (const QString &folder : c.existing)
            ASSERT_TRUE(QDir().mkpath(home.path() + folder));
        QFile file(home.filePath("file"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        QStringList folders;
        for (const QString &folder : c.folders)
            folders << (folder.isEmpty() ? folder : home.path() + folder);
        const std::optional<platform::AnotherUsersFolder> found = platform::anotherUsersFolderOnTheWay(folders, c.judgedFor);
        if (!c.found) {
            EXPECT_FALSE(found.has_value()) << found->path.toStdString();
            continue;
        }
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->path, home.path() + *c.found);
        EXPECT_EQ(found->owner, me);
        EXPECT_FALSE(found->ownerName.isEmpty());
    }
}

// Root's folders are another user's as well (/ when HOME=/nonexistent), but
// for the shared folder open to all with the sticky bit: what a user makes
// in /tmp stays the user's own, and no one else's is touched.
TEST(UserFolders, OfRootsFoldersOnlyTheSharedStickyFolderTakesAnotherUsersFolders)
{
    using testsupport::kAnotherUser;
    struct stat st {};
    if (::stat("/tmp", &st) != 0 || st.st_uid != 0 || (st.st_mode & 07777) != 01777)
        GTEST_SKIP() << "/tmp is not root's shared folder";
    QTemporaryDir home;
    const QString missing = QStringLiteral("/nonexistent-%1").arg(QFileInfo(home.path()).fileName());
    const std::optional<platform::AnotherUsersFolder> inRoot =
        platform::anotherUsersFolderOnTheWay({missing + "/.config/Tarvex"}, kAnotherUser);
    ASSERT_TRUE(inRoot.has_value());
    EXPECT_EQ(inRoot->path, "/");
    EXPECT_EQ(inRoot->owner, 0u);
    EXPECT_EQ(inRoot->ownerName, "root");
    EXPECT_FALSE(platform::anotherUsersFolderOnTheWay({"/tmp" + missing + "/.cache/dictionary"}, kAnotherUser).has_value());
}
