#pragma once

#include <QString>

#include <bitset>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// What a REGEX pattern (UTF, caseless, "^" and "$" at the ends of the text)
// says about the folded texts of the search index (engine::foldForIndex).
//
// - Its literal runs: folded texts that every matching text contains, with
//   "^", "$", a class of word boundaries (space, "(", ")", "?", ".", ","
//   and ";") and the boundaries themselves written as the one mark byte
//   kWordMark. They are what the index's keys are made of, and a necessary
//   condition only.
// - Its exact form, when the pattern is a plain sequence of letters, groups
//   of alternative letters, classes of boundaries and the two anchors, and
//   every one of them takes in the folded text exactly what REGEX takes in
//   the text: then the pattern matches a plain text (see keepsTextExact)
//   if and only if the exact form matches its folded text.
class FoldedPattern {
public:
    static constexpr char kWordMark = '\x02';

    // nullopt when the pattern uses anything this reading cannot prove
    // (quantifiers, alternation outside a group of plain letters, escapes
    // other than of punctuation, ...).
    static std::optional<FoldedPattern> read(const QString &pattern);

    const std::vector<std::string> &runs() const { return runs_; }
    bool isExact() const { return exact_; }

    // The exact form against the folded text of a plain text.
    bool matchesExactly(const unsigned char *folded, size_t length) const;
    // Whether the folded text holds every run, a mark standing for a word
    // boundary or either end of the text.
    bool holdsRuns(const unsigned char *folded, size_t length) const;

    // Whether a character of a text keeps its folded text exact: a text
    // made only of such characters, in valid UTF-8, is matched by an exact
    // form exactly when REGEX matches it.
    static bool keepsTextExact(char32_t c);
    static bool isWordBoundary(unsigned char c)
    {
        return c == ' ' || c == '(' || c == ')' || c == '?' || c == '.' || c == ',' || c == ';';
    }

private:
    using ByteSet = std::bitset<256>;
    bool matchesAt(const unsigned char *folded, size_t length, size_t at) const;

    std::vector<std::string> runs_;
    bool exact_ = false;
    bool anchoredStart_ = false;
    bool anchoredEnd_ = false;
    std::vector<ByteSet> positions_; // what each byte of an exact match may be
    int firstByte_ = -1;             // the one byte the first position takes, if only one
};
