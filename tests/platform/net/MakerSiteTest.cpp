/*
 * Checks how the dictionary site address is chosen: makerSite() gives the built-in host and port
 * unless DICTIONARY_SITE holds a well-formed "host:port", and parseSiteAddress() is the parser
 * behind that choice. Each test sets or unsets the variable through SiteVariable for its own
 * scope.
 */
#include "support/EnvironmentVariable.h"
#include "platform/net/MakerSite.h"

#include <gtest/gtest.h>

using platform::makerSite;
using platform::parseSiteAddress;
using platform::SiteAddress;

namespace {

// DICTIONARY_SITE for one test; null unsets it.
struct SiteVariable : testsupport::EnvironmentVariable {
    explicit SiteVariable(const char *value) : EnvironmentVariable("DICTIONARY_SITE", value) {}
};

// The address makerSite() must give when the variable is unset or malformed.
const SiteAddress kBuiltIn{QString::fromLatin1(platform::kMakerHost), platform::kMakerPort};

TEST(MakerSite, BuiltInWithoutTheVariable)
{
    SiteVariable site(nullptr);
    EXPECT_EQ(makerSite(), kBuiltIn);
    EXPECT_EQ(kBuiltIn.port, 80);
}

TEST(MakerSite, TheVariableReplacesHostAndPort)
{
    SiteVariable site("127.0.0.1:8080");
    EXPECT_EQ(makerSite(), (SiteAddress{QStringLiteral("127.0.0.1"), 8080}));
}

TEST(MakerSite, AMalformedVariableKeepsTheBuiltInAddress)
{
    // Each value is set in turn inside the loop scope and must fall back to the built-in address;
    // the list covers a missing or empty part, ports 0 and 65536 just outside the 1 to 65535
    // accepted below, a non-digit in the port and bad host characters.
    for (const char *value : {"", "localhost", "localhost:", ":8080", "localhost:0", "localhost:65536",
                              "localhost:80x", "local host:80", "-x:80", "host/path:80", "a:b:80x"}) {
        SiteVariable site(value);
        EXPECT_EQ(makerSite(), kBuiltIn) << value;
    }
}

TEST(MakerSite, ParsesHostAndPort)
{
    EXPECT_EQ(parseSiteAddress(QStringLiteral("example.org:1")), (SiteAddress{QStringLiteral("example.org"), 1}));
    EXPECT_EQ(parseSiteAddress(QStringLiteral("my-host:65535")), (SiteAddress{QStringLiteral("my-host"), 65535}));
    EXPECT_FALSE(parseSiteAddress(QStringLiteral("example.org:+80")));
    EXPECT_FALSE(parseSiteAddress(QStringLiteral("example.org:080000")));
}

} // namespace
