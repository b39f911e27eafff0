/*
 * Tests links::LinkLabel, which is built from a parsed LinkFile: its text is caption, CR CR,
 * address, and the tip becomes the tooltip. linkAddress and linkCaption take the two parts back
 * out of such a text. clickOnLabel decides from the label index and its text whether to open a
 * URL, beep or do nothing, and hasLink says whether the link cursor shows.
 */
#include "links/LinkLabel.h"

#include <gtest/gtest.h>

namespace {

using namespace links;
using Action = LinkClick::Action;

TEST(LinkLabelText, CarriesCaptionAndAddressAndTakesTheAddressBack)
{
    const LinkLabel full = LinkLabel::fromFile(LinkFile::parse("Cap\nhttps://a.example/\nTip\n"));
    EXPECT_EQ(full.text, u"Cap\r\rhttps://a.example/");
    EXPECT_EQ(full.toolTip, u"Tip");
    // The address is what follows CR CR in the text.
    EXPECT_EQ(linkAddress(full.text), u"https://a.example/");
    EXPECT_EQ(linkCaption(full.text), u"Cap");

    // A link file of one line: the text ends with CR CR, the address is empty.
    const LinkLabel oneLine = LinkLabel::fromFile(LinkFile::parse("Cap\n"));
    EXPECT_EQ(oneLine.text, u"Cap\r\r");
    EXPECT_EQ(linkAddress(oneLine.text), u"");

    // An empty link file still gives a text, CR CR, which is not empty.
    const LinkLabel empty = LinkLabel::fromFile(LinkFile::parse(""));
    EXPECT_EQ(empty.text, u"\r\r");
    EXPECT_TRUE(empty.toolTip.isEmpty());

    EXPECT_EQ(linkAddress(QString()), u"");
    // A text without CR CR is all caption, with an empty address.
    EXPECT_EQ(linkAddress(QStringLiteral("Cap")), u"");
    EXPECT_EQ(linkCaption(QStringLiteral("Cap")), u"Cap");
}

struct ClickCase {
    const char *name;
    int index;
    const char *text;
    Action action;
    const char *url;
};

TEST(LinkClickDecision, OpensOnlyWebAddressesOfLinkLabels)
{
    // Only indexes 1 to 12 are link labels: index 0 and 13 and an empty text do nothing. An
    // unusable address beeps. Only http and https with a host open, with scheme and host
    // lowercased and surrounding spaces trimmed.
    const ClickCase cases[] = {
        {"https link", 1, "Cap\r\rhttps://a.example/x?q=1", Action::Open, "https://a.example/x?q=1"},
        {"http link, last slot", 12, "Cap\r\rhttp://a.example/", Action::Open, "http://a.example/"},
        {"scheme in capitals", 5, "Cap\r\rHTTPS://A.example/", Action::Open, "https://a.example/"},
        {"spaces around the address", 2, "Cap\r\r https://a.example/ ", Action::Open, "https://a.example/"},
        {"status label", 0, "Cap\r\rhttps://a.example/", Action::Nothing, ""},
        {"no such label", 13, "Cap\r\rhttps://a.example/", Action::Nothing, ""},
        {"empty link label", 3, "", Action::Nothing, ""},
        {"one-line link file", 1, "Cap\r\r", Action::Beep, ""},
        {"file address", 1, "Cap\r\rfile:///etc/passwd", Action::Beep, ""},
        {"custom handler", 1, "Cap\r\rsteam://run/1", Action::Beep, ""},
        {"script", 1, "Cap\r\rjavascript:alert(1)", Action::Beep, ""},
        {"mail", 1, "Cap\r\rmailto:someone@a.example", Action::Beep, ""},
        {"http without a host", 1, "Cap\r\rhttp:///etc/passwd", Action::Beep, ""},
        {"unparsable", 1, "Cap\r\rhttp://[::1", Action::Beep, ""},
        {"not a URL", 1, "Cap\r\rwww.a.example", Action::Beep, ""},
    };
    for (const ClickCase &c : cases) {
        const LinkClick click = clickOnLabel(c.index, QString::fromUtf8(c.text));
        EXPECT_EQ(click.action, c.action) << c.name;
        EXPECT_EQ(click.url.toString(), QString::fromUtf8(c.url)) << c.name;
    }
}

TEST(LinkClickDecision, AThreeLineFileOpensItsSecondLine)
{
    const LinkLabel label = LinkLabel::fromFile(LinkFile::parse("Wikipedia\r\nhttps://en.wikipedia.org/\r\nTip\r\n"));
    // A CRLF file read through parse and fromFile opens its second line; slot 4 is an ordinary
    // link slot.
    const LinkClick click = clickOnLabel(4, label.text);
    EXPECT_EQ(click.action, Action::Open);
    EXPECT_EQ(click.url, QUrl(QStringLiteral("https://en.wikipedia.org/")));
}

TEST(LinkCursor, ShowsOverLinkLabelsWithText)
{
    EXPECT_TRUE(hasLink(1, QStringLiteral("Cap\r\rhttps://a.example/")));
    // The cursor shows over a label with no address, although a click on it beeps.
    EXPECT_TRUE(hasLink(12, QStringLiteral("Cap\r\r")));   // even without an address
    EXPECT_FALSE(hasLink(0, QStringLiteral("3 entries found")));
    // An empty text on a link slot shows no link cursor.
    EXPECT_FALSE(hasLink(6, QString()));
}

} // namespace
