#include "platform/core/DataDirectory.h"
#include "support/TestEnvironment.h"

#include <QDir>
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
