/*
 * Checks QueryMatcher against PCRE2 through platform::RegEx: for each pattern, the spans the
 * matcher reports through forEachMatch must equal the spans the regex finds from the same offset.
 * isDirect must also say whether the matcher takes its direct path. spansOf collects spans from
 * either kind, since both take a text, a start offset and a callback. The tests try every
 * character up to 0xFF against all of Unicode, then a table of hand-chosen queries, then thousands
 * of drawn queries and texts.
 */
#include "dictionary/LookupQuery.h"
#include "dictionary/QueryMatcher.h"
#include "platform/core/RegEx.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using Spans = std::vector<std::pair<qsizetype, qsizetype>>;

// Collects each match as a start and end byte offset pair, in the order reported.
template<typename Matcher>
Spans spansOf(const Matcher &matcher, const QByteArray &text, qsizetype from = 0)
{
    Spans spans;
    matcher.forEachMatch(text, from, [&](const platform::RegEx::Span &m) { spans.emplace_back(m.start, m.end); });
    return spans;
}

// What the highlight's pattern of query finds in text, with PCRE2.
Spans pcreSpans(const QString &query, const QByteArray &text, qsizetype from = 0)
{
    // The highlight's own pattern for the query, compiled with JIT, serves as the reference.
    const platform::RegEx regex(LookupQuery::searchPattern(query), platform::RegEx::Options{.jit = true});
    return spansOf(regex, text, from);
}

QByteArray utf8Of(char32_t c)
{
    return QString::fromUcs4(&c, 1).toUtf8();
}

} // namespace

// Every character matched directly matches exactly the characters that PCRE2
// takes as its cases, among all of Unicode.
TEST(QueryMatcher, CasesAreThoseOfPcre2)
{
    QByteArray everyCharacter;
    std::vector<char32_t> at; // the code point at each byte a character starts
    // All of Unicode as one UTF-8 text; surrogates are skipped because they have no UTF-8 form.
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QByteArray bytes = utf8Of(c);
        // Indexed by byte offset, with a code point only where a character starts: a two-byte
        // character at offset k sets at[k] and leaves at[k+1] zero.
        at.resize(size_t(everyCharacter.size() + bytes.size()));
        at[size_t(everyCharacter.size())] = c;
        everyCharacter += bytes;
    }
    int direct = 0;
    // Only code points up to 0xFF are tried; casesOf gives nullopt for a character not matched
    // directly.
    for (char32_t c = 1; c <= 0xFF; ++c) {
        const std::optional<QueryMatcher::Cases> cases = QueryMatcher::casesOf(c);
        if (!cases)
            continue;
        ++direct;
        const QString query = QString::fromUcs4(&c, 1);
        SCOPED_TRACE(query.toStdString());
        // The character alone, without the group of its accents.
        const QString pattern = LookupQuery::escapeString(query);
        const Spans expected =
            spansOf(platform::RegEx(pattern, platform::RegEx::Options{.jit = true}), everyCharacter);
        std::set<char32_t> pcreCases;
        for (const auto &[start, end] : expected)
            pcreCases.insert(at[size_t(start)]);
        // Only the first `count` entries of chars are the character's cases.
        EXPECT_EQ(pcreCases, std::set<char32_t>(cases->chars.begin(), cases->chars.begin() + cases->count));

        const QueryMatcher matcher(pattern, false);
        EXPECT_TRUE(matcher.isDirect());
        EXPECT_EQ(spansOf(matcher, everyCharacter), expected);
    }
    EXPECT_EQ(direct, 95 + 96 - 1); // printable ASCII, Latin-1 but the micro sign
}

TEST(QueryMatcher, FindsWhatPcre2Finds)
{
    struct Case {
        const char *query;
        const char *text;
        bool direct;
        qsizetype from = 0;
    };
    const Case cases[] = {
        {"love", "Love, LOVE; lovely (glove) l\xc3\xb3v\xc3\xa9", true},
        {"Straße", "STRASSE strasse Straße STRA\xe1\xba\x9e" "E stra\xc5\xbf\xc5\xbf" "e str\xc3\xa1\xc3\x9f" "e", true},
        {"class", "CLASS cla\xc3\x9f classes clas", true},
        {"ss", "sss ssss \xc3\x9f\xc3\x9fss", true},
        {"aa", "aaa aaaa \xc3\xa1\xc3\xa0\xc3\xa2", true},
        {"kilo", "KILO \xe2\x84\xaailo kilo", true},
        {"Ångström", "\xe2\x84\xab" "ngstr\xc3\xb6m \xc3\x85NGSTR\xc3\x96M angstrom", true},
        {"ÿ", "\xc5\xb8 \xc3\xbf y Y \xc3\xbd", true},
        {"café", "CAF\xc3\x89 cafe CAFE caf\xc3\xab", true},
        {"can't", "CAN'T can't cant", true},
        {"e.g.", "e.g. E.G. eng. \xc3\xa9.g.", true},
        {"(x)", "(x) (X) x", true},
        {"a|b [c]", "A|B [C] a|b [c]", true},
        {"back\\slash", "BACK\\SLASH", true},
        {"love", "love love love", true, 5},
        {"ü", "\xc3\x9c \xc3\xbc u U \xc3\xba", true},
        {"µ", "\xc2\xb5 \xce\xbc \xce\x9c", false},
        {"λόγος", "\xce\x9b\xce\x8c\xce\x93\xce\x9f\xce\xa3 \xce\xbb\xcf\x8c\xce\xb3\xce\xbf\xcf\x82", false},
        {"İstanbul", "istanbul \xc4\xb0stanbul i\xcc\x87stanbul", false},
        {"日本", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", false},
    };
    for (const Case &c : cases) {
        const QString query = QString::fromUtf8(c.query);
        SCOPED_TRACE(c.query);
        const QueryMatcher matcher(LookupQuery::searchPattern(query), false);
        EXPECT_EQ(matcher.isDirect(), c.direct);
        const QByteArray text(c.text);
        const Spans expected = pcreSpans(query, text, c.from);
        EXPECT_EQ(spansOf(matcher, text, c.from), expected);
        // Each case must find something, so an empty result cannot make the comparison pass
        // trivially.
        EXPECT_FALSE(expected.empty());
    }
}

// Queries and texts drawn from letters that fold, their cases and the signs
// that share them, and the characters around words.
TEST(QueryMatcher, DrawnQueriesFindWhatPcre2Finds)
{
    const QStringList queryLetters = QString::fromUtf8("a s ß k e é å ' . y ÿ c n o u ä").split(u' ');
    const QStringList textLetters = QString::fromUtf8(
                                        "a A á Á s S ſ ß ẞ k K \u212A e E é É å Å \u212B ' . y Y ÿ Ÿ c ç Ç n ñ o ö Ö u ü")
                                        .split(u' ')
        + QStringList{QStringLiteral(" "), QStringLiteral(";"), QStringLiteral("\r"), QStringLiteral("x")};
    // A fixed seed makes every run draw the same queries and texts.
    std::mt19937 random(26);
    const auto draw = [&](const QStringList &from, int most) {
        QString s;
        // Lengths run from 1 to `most`.
        const int length = 1 + int(random() % unsigned(most));
        for (int k = 0; k < length; ++k)
            s += from.at(qsizetype(random() % unsigned(from.size())));
        return s;
    };
    int found = 0;
    for (int round = 0; round < 3000; ++round) {
        const QString query = draw(queryLetters, 3).trimmed();
        if (query.isEmpty())
            continue;
        const QByteArray text = draw(textLetters, 40).toUtf8();
        // From the start of a character.
        qsizetype from = qsizetype(random() % unsigned(text.size() / 2 + 1));
        while (from < text.size() && (text.at(from) & 0xC0) == 0x80)
            ++from;
        const QueryMatcher matcher(LookupQuery::searchPattern(query), false);
        // Every drawn query must take the direct path, so the whole comparison exercises that
        // path.
        ASSERT_TRUE(matcher.isDirect()) << query.toStdString();
        const Spans expected = pcreSpans(query, text, from);
        ASSERT_EQ(spansOf(matcher, text, from), expected) << query.toStdString() << " in " << text.toStdString();
        found += int(expected.size());
    }
    // More than 1000 spans in all shows the drawn cases mostly match something rather than passing
    // on empty results.
    EXPECT_GT(found, 1000);
}
