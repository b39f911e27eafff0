/*
 * Checks parseLocaleFile, which reads lines of the form key = "value" into entries (key, value and
 * line number) and records errors with their line and message. The parametrized cases each
 * exercise one feature of the value syntax. The other tests show that a bad line is reported and
 * skipped while the lines around it still load. They also show that only the first
 * kMaxLocaleFileErrors errors are kept, the rest counted in moreErrors, and that a value still
 * open at the end of the text is an error.
 */
#include "resources/LocaleFile.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

using resources::parseLocaleFile;

namespace {

struct ValueCase {
    const char *name;
    const char *text;
    const char *key;
    std::string value;
};

class LocaleFileValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(LocaleFileValues, ParsesValueByteForByte)
{
    const auto &c = GetParam();
    const auto parsed = parseLocaleFile(c.text);
    // The message after << is only evaluated when the assertion fails, so front() is only read
    // when errors is not empty.
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front().message;
    ASSERT_EQ(parsed.entries.size(), 1u);
    EXPECT_EQ(parsed.entries[0].key, c.key);
    EXPECT_EQ(parsed.entries[0].value, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, LocaleFileValues,
    ::testing::Values(
        ValueCase{"plain", "Locales.kA = \"File\"\n", "Locales.kA", "File"},
        ValueCase{"leading_trailing_spaces", "Locales.kA = \" items \"  \n", "Locales.kA", " items "},
        ValueCase{"cr_escape", "Locales.kA = \"a\\r\\rb\"", "Locales.kA", "a\r\rb"},
        ValueCase{"escapes", "Locales.kA = \"q\\\"\\\\\\t\\n\"", "Locales.kA", "q\"\\\t\n"},
        ValueCase{"pieces_joined", "Locales.kA = \"one\" \"two\"\n", "Locales.kA", "onetwo"},
        ValueCase{"continued_lines", "Locales.kA = \"one \"\n   \"two\"\n\n", "Locales.kA", "one two"},
        ValueCase{"utf8", "Locales.kA = \"isn\xE2\x80\x99t\"", "Locales.kA", "isn\xE2\x80\x99t"},
        ValueCase{"comment_after", "# x\nLocales.kA = \"v\" # note\n", "Locales.kA", "v"},
        ValueCase{"bom_crlf", "\xEF\xBB\xBFLocales.kA = \"v\"\r\n", "Locales.kA", "v"},
        ValueCase{"empty_value", "Locales.kA = \"\"", "Locales.kA", ""},
        ValueCase{"edition_variant", "Locales.kA[je] = \"v\"", "Locales.kA[je]", "v"}),
    testsupport::CaseName());

TEST(LocaleFile, BadLinesAreReportedAndSkippedWithoutLosingTheRest)
{
    const char *text =
        "Locales.kA = \"a\"\n"
        "garbage without equals\n"
        "Locales.kB = unquoted\n"
        "Locales.kC = \"unterminated\n"
        "Locales.kD = \"bad \\q escape\"\n"
        "Locales.kE = \"e\" trailing\n"
        "= \"no key\"\n"
        "Locales.kF = \"f\"\n";
    const auto parsed = parseLocaleFile(text);
    ASSERT_EQ(parsed.entries.size(), 2u);
    EXPECT_EQ(parsed.entries[0].key, "Locales.kA");
    EXPECT_EQ(parsed.entries[1].key, "Locales.kF");
    EXPECT_EQ(parsed.entries[1].line, 8);
    ASSERT_EQ(parsed.errors.size(), 6u);
    std::vector<int> lines;
    for (const auto &e : parsed.errors)
        lines.push_back(e.line);
    EXPECT_EQ(lines, (std::vector<int>{2, 3, 4, 5, 6, 7}));
}

// Three million bad lines kept three million messages (945 MB).
TEST(LocaleFile, OnlyTheFirstErrorsAreKeptAndTheRestCounted)
{
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "bad line\n";
    text += "Locales.kA = \"a\"\n";
    const auto parsed = parseLocaleFile(text);
    EXPECT_EQ(parsed.errors.size(), size_t(resources::kMaxLocaleFileErrors));
    EXPECT_EQ(parsed.moreErrors, 5000 - resources::kMaxLocaleFileErrors);
    EXPECT_EQ(parsed.errors.back().line, resources::kMaxLocaleFileErrors);
    ASSERT_EQ(parsed.entries.size(), 1u);
    EXPECT_EQ(parsed.entries[0].line, 5001);
}

TEST(LocaleFile, UnterminatedValueAtEndOfFileIsAnError)
{
    // The final backslash escapes the end of the text, so the quote is never closed and no entry
    // is made.
    const auto parsed = parseLocaleFile("Locales.kA = \"abc\\");
    EXPECT_TRUE(parsed.entries.empty());
    EXPECT_EQ(parsed.errors.size(), 1u);
}

} // namespace
