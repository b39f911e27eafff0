/*
 * Tests the plain helpers behind the update window: line breaks in the update text, which
 * addresses the window may open, the disable button's width per language and the order of the
 * icon's pictures.
 */
#include "updatecheck/UpdateWindowContent.h"

#include <gtest/gtest.h>

using namespace updatewindow;

namespace {

TEST(UpdateWindowContent, EachLineBreakBecomesOneLineFeed)
{
    struct Case {
        const char *text;
        const char *normalized;
    };
    // CR LF and LF CR each count as one break and any remaining CR or LF as one more. For example,
    // LF CR LF reads as a pair and then a lone LF, which gives two breaks.
    const Case cases[] = {
        {"a\r\nb", "a\nb"},         // CR LF: one break, not an empty line
        {"a\n\rb", "a\nb"},         // LF CR
        {"a\rb", "a\nb"},           // a lone CR
        {"a\nb", "a\nb"},           // a lone LF stays
        {"a\r\n\r\nb", "a\n\nb"},   // an empty line stays one empty line
        {"a\r\rb", "a\n\nb"},
        {"a\n\r\nb", "a\n\nb"},     // LF CR, then a lone LF
        {"\r\nend\r", "\nend\n"},
        {"", ""},
        {"no breaks\tat all", "no breaks\tat all"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(normalizeLineBreaks(QString::fromLatin1(c.text)), QString::fromLatin1(c.normalized))
            << QString::fromLatin1(c.text).toUtf8().toPercentEncoding().constData();
}

TEST(UpdateWindowContent, OnlyWebAddressesAreOpened)
{
    struct Case {
        const char *url;
        const char *opened; // nullptr: nothing is opened
    };
    // Only http and https addresses with a host are accepted, with the scheme lower-cased and
    // surrounding whitespace trimmed; other schemes, bare paths, addresses without a host and the
    // empty string give no address.
    const Case cases[] = {
        {"https://dictionary.example.org/download", "https://dictionary.example.org/download"},
        {"http://dictionary.example.org/dl/eg903.dmg", "http://dictionary.example.org/dl/eg903.dmg"},
        {"HTTPS://dictionary.example.org/download", "https://dictionary.example.org/download"},
        {" https://dictionary.example.org/download\r\n", "https://dictionary.example.org/download"},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"mailto:someone@example.org", nullptr},
        {"ftp://dictionary.example.org/download", nullptr},
        {"/usr/bin/xterm", nullptr},
        {"https://", nullptr},
        {"https:///no-host", nullptr},
        {"", nullptr},
    };
    for (const Case &c : cases) {
        const std::optional<QUrl> address = downloadAddress(QString::fromLatin1(c.url));
        if (!c.opened) {
            EXPECT_FALSE(address) << c.url;
            continue;
        }
        ASSERT_TRUE(address) << c.url;
        EXPECT_EQ(address->toString(), QString::fromLatin1(c.opened)) << c.url;
    }
}

TEST(UpdateWindowContent, TheDisableButtonIsWiderInGermanAndSpanish)
{
    struct Case {
        const char *language;
        int width;
    };
    // Language names must match exactly: German and Spanish get 216, while lower-case german, like
    // any other name or the empty one, gets 138.
    const Case cases[] = {
        {"English", 138}, {"German", 216}, {"Spanish", 216}, {"Italian", 138},
        {"Japanese", 138}, {"german", 138}, {"", 138},
    };
    for (const Case &c : cases)
        EXPECT_EQ(disableButtonWidth(QString::fromLatin1(c.language)), c.width) << c.language;
}

TEST(UpdateWindowContent, TheIconAlternatesBetweenTheUpdatePictures)
{
    // Application is only the starting picture; after it the icon swaps between Update1 and
    // Update2.
    EXPECT_EQ(nextIcon(Icon::Application), Icon::Update1);
    EXPECT_EQ(nextIcon(Icon::Update1), Icon::Update2);
    EXPECT_EQ(nextIcon(Icon::Update2), Icon::Update1);
}

} // namespace
