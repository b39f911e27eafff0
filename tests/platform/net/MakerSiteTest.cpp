#include "platform/net/MakerSite.h"

#include <gtest/gtest.h>

using platform::makerSite;
using platform::parseSiteAddress;
using platform::SiteAddress;

namespace {

// Sets DICTIONARY_SITE (or unsets it) for one test and restores it after.
class SiteVariable {
public:
    explicit SiteVariable(const char *value)
        : had_(qEnvironmentVariableIsSet("DICTIONARY_SITE")), old_(qgetenv("DICTIONARY_SITE"))
    {
        if (value)
            qputenv("DICTIONARY_SITE", value);
        else
            qunsetenv("DICTIONARY_SITE");
    }
    ~SiteVariable()
    {
        if (had_)
            qputenv("DICTIONARY_SITE", old_);
        else
            qunsetenv("DICTIONARY_SITE");
    }

private:
    bool had_;
    QByteArray old_;
};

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
