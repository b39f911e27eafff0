/*
 * Checks toolTipMarkup, which escapes the text and wraps it in a paragraph. A text whose lines all
 * fit within kLongestUnbrokenRun characters keeps white-space:pre; longer lines switch to
 * pre-wrap. Zero-width spaces (U+200B) are inserted so that no run is longer than
 * kLongestUnbrokenRun code points, and no surrogate pair is split. shownText undoes the wrapper
 * and the escaping, so the assertions compare plain text.
 */
#include "platform/core/ToolTipText.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The text that tooltip markup shows: the paragraph's content, unescaped.
QString shownText(QString markup)
{
    // The anchors strip only an opening tag at the very start and a closing tag at the very end;
    // any tag inside stays.
    markup.remove(QRegularExpression(QStringLiteral("^<p[^>]*>|</p>$")));
    // &amp; is replaced last, so an escaped "&lt;" (markup "&amp;lt;") comes back as "&lt;" and
    // not as "<".
    return markup.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

TEST(ToolTipText, ShowsTheTextAsItStandsAndGivesLongRunsPlacesToBreak)
{
    EXPECT_TRUE(toolTipMarkup(QString()).isEmpty());
    const QString markup = toolTipMarkup(QStringLiteral("<i>tip</i>  &  more"));
    EXPECT_TRUE(markup.contains(QStringLiteral("&lt;i&gt;tip&lt;/i&gt;  &amp;  more"))) << markup.toStdString();
    EXPECT_TRUE(markup.contains(QStringLiteral("'white-space:pre'"))) << "spaces kept, a short text on its line";
    // Wrapped once a line is longer than the longest unbroken run.
    EXPECT_FALSE(toolTipMarkup(QString(kLongestUnbrokenRun, QLatin1Char('a'))).contains(QStringLiteral("pre-wrap")));
    EXPECT_FALSE(toolTipMarkup(QStringLiteral("short\nlines")).contains(QStringLiteral("pre-wrap")));
    // One character past the limit wraps, while exactly the limit stays on one line.
    EXPECT_TRUE(toolTipMarkup(QString(kLongestUnbrokenRun + 1, QLatin1Char('a'))).contains(QStringLiteral("pre-wrap")));
    // Twenty "word " give one line of 100 characters with short runs: the line length, not the run
    // length, chooses pre-wrap.
    EXPECT_TRUE(toolTipMarkup(QStringLiteral("word ").repeated(20)).contains(QStringLiteral("pre-wrap")));

    struct Case {
        const char *name;
        QString text;
    };
    const QString pair = QString::fromUtf8("\xF0\x9F\x93\x96");   // one character, two UTF-16 units
    const Case cases[] = {
        {"letters", QString(2048, QLatin1Char('x'))},
        {"entities", QStringLiteral("&<>").repeated(100)},
        {"surrogate pairs", pair.repeated(100)},
        {"words", QStringLiteral("word ").repeated(400)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // What the tooltip shows: the text, with places to break.
        const QString text = shownText(toolTipMarkup(c.text));
        // Removing the zero-width spaces must give back the input exactly, so the breaks are the
        // only thing added.
        EXPECT_EQ(QString(text).remove(QChar(0x200B)), c.text);
        // Runs are counted in code points through toUcs4, so a surrogate pair counts as one
        // character against the limit.
        for (const QString &run : text.split(QRegularExpression(QStringLiteral("[\\s\\x{200B}]"))))
            EXPECT_LE(run.toUcs4().size(), kLongestUnbrokenRun);
        for (qsizetype i = 0; i + 1 < text.size(); ++i)
            EXPECT_FALSE(text.at(i).isHighSurrogate() && !text.at(i + 1).isLowSurrogate()) << "a pair split at " << i;
    }
}

} // namespace
