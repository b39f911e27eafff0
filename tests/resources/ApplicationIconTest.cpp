/*
 * Checks that each of the four edition codes maps to a loaded picture of its own, and that the
 * application icon is the one for this build's EDITION_CODE. The fixture points the data directory
 * at the build's data folder and releases the ResourceItems pictures before and after each test.
 * As a result every test loads the pictures afresh and leaves no data directory set for the next
 * one.
 */
#include "resources/ApplicationIcon.h"

#include "edition/Edition.h"
#include "platform/core/DataDirectory.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

// The shipped pictures, read afresh for each test.
struct ApplicationIcon : ::testing::Test {
    void SetUp() override
    {
        platform::setDataDirectory(QStringLiteral(BUILD_DATA_DIR));
        ResourceItems::releaseResourceItems();
    }
    void TearDown() override
    {
        ResourceItems::releaseResourceItems();
        platform::setDataDirectory(QString());
    }
};

} // namespace

TEST_F(ApplicationIcon, EveryEditionHasAnIconOfItsOwn)
{
    struct Case {
        const char *code;
        ResourceItems::Picture (*icon)();
    };
    const Case cases[] = {
        {"eg902", &ResourceItems::Icona_Tedesco},
        {"es902", &ResourceItems::Icona_Spagnolo},
        {"ei902", &ResourceItems::Icona_Italiano},
        {"je902", &ResourceItems::Icona_Giapponese},
    };
    QList<const QImage *> seen;
    for (const Case &c : cases) {
        const ResourceItems::Picture picture = ResourceItems::editionIcon(QString::fromLatin1(c.code));
        ASSERT_TRUE(picture) << c.code;
        EXPECT_FALSE(picture->isNull()) << c.code;
        // Pointers are compared, so the edition lookup must return the very object the named
        // accessor holds.
        EXPECT_EQ(picture.get(), c.icon().get()) << c.code;
        // seen keeps the pictures met so far; a repeat would mean two editions share one picture.
        EXPECT_FALSE(seen.contains(picture.get())) << c.code;
        seen << picture.get();
    }
    // An unknown code still yields a picture that can be dereferenced, but that picture is empty.
    EXPECT_TRUE(ResourceItems::editionIcon(u"xx902")->isNull());
}

TEST_F(ApplicationIcon, IsTheIconOfTheBuildsEdition)
{
    const ResourceItems::Picture icon = ResourceItems::applicationIcon();
    ASSERT_FALSE(icon->isNull());
    EXPECT_EQ(icon.get(), ResourceItems::editionIcon(QStringLiteral(EDITION_CODE)).get());
}
