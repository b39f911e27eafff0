#pragma once

#include <QString>

#include <bitset>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// What a REGEX pattern (UTF, caseless, "^" and "$" at the ends of the text)
// says about the folded texts of the search index (engine::foldForIndex,
// which gives base letters in lower case).
//
// - Its literal runs: texts that the folding of every matching text (with
//   "ß" as "ss") contains, where "^", "$", a class of word boundaries
//   (space, "(", ")", "?", ".", "," and ";") and the boundaries themselves
//   are the one mark byte kWordMark. They are what the index's keys are
//   made of, and a necessary condition only.
// - Its exact form, when the pattern is a plain sequence of letters, groups
//   of alternatives, classes of boundaries and the two anchors, and every
//   one of them takes in the folded text (with "ß" kept) exactly what REGEX
//   takes in the text: then the pattern matches a plain text (see
//   keepsTextExact) if and only if the exact form matches its folding.
struct FoldedWordQuery;

class FoldedPattern {
public:
    static constexpr char kWordMark = '\x02';

    // nullopt when the pattern uses anything this reading cannot prove
    // (quantifiers, alternation outside a group of plain letters, escapes
    // other than of punctuation, ...).
    static std::optional<FoldedPattern> read(const QString &pattern);

    const std::vector<std::string> &runs() const { return runs_; }
    bool isExact() const { return exact_; }

    // The exact form against the folding of a plain text ("ß" kept).
    bool matchesExactly(const unsigned char *folded, size_t length) const;
    // The texts an exact form anchored at the start stands for, each step
    // being one of its bytes or alternatives; nullopt when there are more
    // than most.
    std::optional<std::vector<std::string>> fixedForms(size_t most) const;
    // When the exact form is one of at most most fixed texts that may stand
    // anywhere in a text: those texts, sorted. Of a single text, the place
    // of the byte to look for first is rarestByte().
    std::optional<std::vector<std::string>> fixedTexts(size_t most) const;
    size_t rarestByte() const { return anchor_; }
    // Whether a folded text, with "ß" as "ss", its word boundaries as marks
    // and a mark at each end, holds every run.
    bool holdsRuns(const std::string &marked) const;

    // Whether a character of a text keeps its folding exact: a text made
    // only of such characters, in valid UTF-8, is matched by an exact form
    // exactly when REGEX matches it.
    static bool keepsTextExact(char32_t c);
    // Computes the tables of characters that reading patterns uses (once,
    // on the first call; later calls return at once).
    static void prepareTables();
    static bool isWordBoundary(unsigned char c)
    {
        return c == ' ' || c == '(' || c == ')' || c == '?' || c == '.' || c == ',' || c == ';';
    }

    // What a set of patterns asks when, together, they ask for a word of
    // the text (a run of bytes between word boundaries, or the text's
    // ends): one that a form matches whole, after the start of the text or
    // a boundary other than ")", and before its end or a boundary other
    // than "(" (the lookup's "equal"); or one whose beginning the form
    // matches, after the start or such a boundary ("begin with").
    // nullopt for any other set.
    static std::optional<FoldedWordQuery> wordQuery(const std::vector<FoldedPattern> &patterns);

private:
    using ByteSet = std::bitset<256>;
    // One step of an exact form: one byte of a set, or one of several
    // folded texts.
    struct Step {
        ByteSet bytes;
        std::vector<std::string> alternatives;
    };
    bool matchesFrom(const unsigned char *folded, size_t length, size_t at, size_t step) const;
    // Sets what matching needs of the steps once they are all there.
    void prepareMatching();

    std::vector<std::string> runs_;
    bool exact_ = false;
    bool anchoredStart_ = false;
    bool anchoredEnd_ = false;
    std::vector<Step> steps_;
    size_t minimumLength_ = 0;
    // The rarest step of one byte at a fixed distance from the start of a
    // match: where the search for a match looks first.
    size_t anchor_ = 0;
    int anchorByte_ = -1;
    // Otherwise the bytes a match can begin with, when they are few.
    std::vector<unsigned char> firstBytes_;
};

struct FoldedWordQuery {
    // The word whole, or its beginning.
    bool whole = false;
    // Matches (matchesExactly) the folding of a word ("ß" kept) that the
    // patterns ask for; a plain text matches them if and only if one of its
    // words, standing where they ask, does.
    FoldedPattern form;
    // The bytes every such word begins with; when fixedOnly, the form is
    // these bytes and nothing else.
    std::string fixedStart;
    bool fixedOnly = false;
    // The word (or its beginning) as the literal runs name it ("ß" as
    // "ss"): a whole word (or a word's beginning) of the marked folding of
    // every text that the patterns match, plain or not.
    std::string runWord;
};
