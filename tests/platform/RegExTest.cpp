#include "platform/core/RegEx.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

using platform::RegEx;
using platform::RegExMatch;

namespace {
QList<qsizetype> starts(const QList<RegExMatch> &matches)
{
    QList<qsizetype> list;
    for (const RegExMatch &m : matches)
        list.append(m.start);
    return list;
}
} // namespace

TEST(FindAllMatches, FindsEveryMatchLeftToRightByByteOffset)
{
    struct Case { const char *pattern; const char *text; qsizetype from; QList<qsizetype> expected; };
    const Case cases[] = {
        {"a", "banana", 0, {1, 3, 5}},
        {"a", "banana", 4, {5}},
        {"a", "banana", 6, {}},          // beyond the last match
        {"a", "banana", 60, {}},         // beyond the text
        {"an", "banana", 0, {1, 3}},     // resumes after each match
        {"a", "\xC3\xA9" "a\xC3\xA9" "a", 0, {2, 5}},  // byte offsets after two-byte letters
        {"x", "banana", 0, {}},
    };
    for (const Case &c : cases) {
        RegEx expression(QString::fromUtf8(c.pattern));
        QList<RegExMatch> matches;
        platform::findAllMatches(expression, QByteArray(c.text), c.from, matches);
        EXPECT_EQ(starts(matches), c.expected) << c.pattern << " in " << c.text << " from " << c.from;
    }
}

TEST(FindAllMatches, EmptiesTheListOfAnEarlierCall)
{
    RegEx expression(QStringLiteral("a"));
    QList<RegExMatch> matches;
    platform::findAllMatches(expression, "banana", 0, matches);
    ASSERT_EQ(matches.size(), 3);
    platform::findAllMatches(expression, "xyz", 0, matches);
    EXPECT_TRUE(matches.isEmpty());
}

TEST(FindAllMatches, EmptyMatchesEndAndStepByWholeCharacters)
{
    RegEx expression(QStringLiteral("x*"));
    QList<RegExMatch> matches;
    platform::findAllMatches(expression, QByteArray("a\xC3\xA9"), 0, matches);
    // Offsets 0, 1 (before the two-byte letter) and 3 (the end); never in
    // the middle of a letter, and the search ends.
    EXPECT_EQ(starts(matches), (QList<qsizetype>{0, 1, 3}));
    for (const RegExMatch &m : matches)
        EXPECT_EQ(m.length, 0);
}

TEST(RegEx, GroupsCaseAndBadPatterns)
{
    RegEx caseless(QStringLiteral("<(eg.)>([^<]+)</\\1>"));
    const auto match = caseless.search("x <EGE>body</EGE>", 0);
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->start, 2);
    EXPECT_EQ(match->subExpression(2), QStringLiteral("body"));

    RegEx caseSensitive(QStringLiteral("abc"), RegEx::Options{.caseSensitive = true});
    EXPECT_FALSE(caseSensitive.search("ABC", 0).has_value());

    RegEx broken(QStringLiteral("(unclosed"));
    EXPECT_FALSE(broken.isValid());
    EXPECT_FALSE(broken.errorString().isEmpty());
    EXPECT_FALSE(broken.search("unclosed", 0).has_value());

    // Text that is not UTF-8 gives no match instead of a crash.
    EXPECT_FALSE(RegEx(QStringLiteral("a")).search(QByteArray("\xFF" "a"), 0).has_value());
}

// The options every user of the wrapper gets (the lookup's folding and
// highlighting, the search's REGEX, the program's own searches), each way
// of matching: "matches", "search" and "forEachMatch" must agree.
TEST(RegEx, OptionsHoldForEveryWayOfMatching)
{
    struct Case {
        const char *pattern;
        const char *text;
        RegEx::Options options;
        bool found;
    };
    const Case cases[] = {
        // "$" only at the very end, not before a final line break ...
        {"abc$", "abc\n", {}, false},
        {"abc$", "abc", {}, true},
        {"^b", "a\nb", {}, false},
        // ... unless lines are asked for.
        {"abc$", "abc\n", {.multiline = true}, true},
        {"^b", "a\nb", {.multiline = true}, true},
        // Case ignored, also beyond ASCII, unless asked otherwise.
        {"HAUS", "haus", {}, true},
        {"\u00C4rger", "\u00E4rger", {}, true},
        {"\u00DF", "\u1E9E", {}, true},
        {"HAUS", "haus", {.caseSensitive = true}, false},
        // UTF-8: "." is one character, a class holds whole characters.
        {"^.$", "\u00E9", {}, true},
        {"^..$", "\u00E9", {}, false},
        {"^[\u00E4\u00F6]$", "\u00F6", {}, true},
        // Compiled to machine code, the same answers.
        {"abc$", "abc\n", {.jit = true}, false},
        {"HAUS", "haus", {.jit = true}, true},
        {"^.$", "\u00E9", {.jit = true}, true},
    };
    for (const Case &c : cases) {
        const RegEx expression(QString::fromUtf8(c.pattern), c.options);
        ASSERT_TRUE(expression.isValid()) << c.pattern;
        const QByteArray text(c.text);
        EXPECT_EQ(expression.matches(text.constData(), size_t(text.size())), c.found ? 1 : 0) << c.pattern << " in " << c.text;
        EXPECT_EQ(expression.search(text, 0).has_value(), c.found) << c.pattern << " in " << c.text;
        int spans = 0;
        expression.forEachMatch(text, 0, [&](const RegEx::Span &) { ++spans; });
        EXPECT_EQ(spans > 0, c.found) << c.pattern << " in " << c.text;
    }
    // A text that is not UTF-8 matches nothing; a pattern that does not
    // compile fails with its reason.
    EXPECT_EQ(RegEx(QStringLiteral("a")).matches("a\xFF", 2), 0);
    QString error;
    const RegEx broken(QStringLiteral("a("));
    EXPECT_EQ(broken.matches("a", 1, &error), -1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(broken.errorOffset(), 2);
}

// Matching never changes the expression: threads that share one, each
// with texts of its own, all get their own matches, with and without
// machine code.
TEST(RegEx, OneExpressionServesSeveralThreadsAtOnce)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    for (const bool jit : {false, true}) {
        const RegEx expression(QStringLiteral("(\\w+)@(\\w+)"), RegEx::Options{.jit = jit});
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                const QByteArray name = QByteArray("user") + QByteArray(t + 1, char('a' + t));
                const QByteArray host = QByteArray("host") + QByteArray(2 * t + 1, char('k' + t));
                const QByteArray text = QByteArray(t, ' ') + name + '@' + host;
                for (int i = 0; i < kRounds; ++i) {
                    const std::optional<RegExMatch> found = expression.search(text, 0);
                    if (!found || found->start != t || found->length != text.size() - t ||
                        found->groups != QList<QByteArray>{name + '@' + host, name, host})
                        ++wrong;
                    int spans = 0;
                    expression.forEachMatch(text, 0, [&](const RegEx::Span &m) {
                        if (m.start != t || m.end != text.size() || m.group != 2)
                            ++wrong;
                        ++spans;
                    });
                    if (spans != 1 || expression.matches(text.constData(), size_t(text.size())) != 1)
                        ++wrong;
                }
            });
        for (std::thread &thread : threads)
            thread.join();
        EXPECT_EQ(wrong.load(), 0) << (jit ? "machine code" : "interpreter");
    }
}
