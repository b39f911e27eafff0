#pragma once

#include "platform/core/RegEx.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

// Finds a lookup's query in a result text as its REGEX pattern (the query's
// LookupQuery::searchPattern, matched ignoring case) finds it, for marking
// the matches. A pattern of Latin-1 letters and signs, escaped specials and
// the accent groups is matched directly, with nothing to compile: each
// character stands for itself and the characters PCRE2 takes as its other
// cases. Any other pattern goes to PCRE2.
class QueryMatcher {
public:
    // jit: compile the PCRE2 pattern to machine code, when one is needed.
    QueryMatcher(const QString &pattern, bool jit);

    // Whether the pattern is matched directly rather than by PCRE2.
    bool isDirect() const { return !regex_; }

    // Calls found for every match from byte offset from on, left to right,
    // each search starting where the previous match ended, as
    // platform::RegEx::forEachMatch does on valid UTF-8 (Span::group is 0
    // for a direct match).
    void forEachMatch(const QByteArray &utf8, qsizetype from,
                      const std::function<void(const platform::RegEx::Span &)> &found) const;

    // The characters that match c ignoring case (c first), or none when c
    // is outside what is matched directly.
    struct Cases {
        std::array<char32_t, 3> chars{};
        int count = 0;
    };
    static std::optional<Cases> casesOf(char32_t c);

private:
    static constexpr size_t kMostFirstBytes = 8;

    // One character of the pattern: the characters it matches.
    static constexpr int kMostOthers = 16;
    struct Step {
        std::array<unsigned char, 2> ascii{0xFF, 0xFF}; // those below 0x80 (0xFF for none)
        std::array<char32_t, kMostOthers> others{};     // the others
        int otherCount = 0;
    };
    // One place of the pattern: its character, or a group whose
    // alternatives (each a run of characters) are tried in order. A group
    // of single characters is one step that matches any of them.
    using Run = std::vector<Step>;
    using Unit = std::vector<Run>;

    bool parse(const QString &pattern);
    // False when the step cannot hold them.
    static bool addCases(Step &step, const Cases &cases);
    // The end of the match of units [unit, end) from byte at, or -1.
    qsizetype matchFrom(const unsigned char *text, qsizetype size, size_t unit, qsizetype at) const;

    std::vector<Unit> units_;
    std::vector<unsigned char> firstBytes_; // the bytes a match can start with
    std::optional<platform::RegEx> regex_;  // for a pattern not matched directly
};
