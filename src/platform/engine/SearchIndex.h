#pragma once

#include "platform/engine/BytePairs.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class FoldedPattern;
struct FoldedWordQuery;
class WorkerTeam;
struct sqlite3_stmt;

// An index over one text column of a table, which answers REGEX conditions
// on that column.
//
// It keeps every record's text folded with engine::foldForIndex (base
// letters in lower case, "ß" kept), and for each hashed three-byte
// sequence of those texts and each word start (the mark and its next one,
// three and four bytes), the sorted list of the records that hold it; for
// this "ß" counts as "ss", and the word boundaries (space, "(", ")", "?",
// ".", "," and ";") and the two ends of a text as one mark byte
// (FoldedPattern::kWordMark). A pattern's literal runs give the records
// that hold all their keys: a superset of the records that match. When the
// pattern has an exact form (FoldedPattern), the index decides each of
// those records itself: on its folded text when the text is plain, and
// with REGEX on the text as stored for the few records whose characters
// could fold into a false match (kept aside for that).
//
// Patterns that together ask for a whole word or a word's beginning (see
// FoldedPattern::wordQuery) are answered from the words of the folded
// texts instead, each word with the records that hold it where the
// patterns ask: the records come out decided without reading their texts.
class SearchIndex {
public:
    using RecordIds = std::vector<long long>; // sorted record ids

    SearchIndex();
    ~SearchIndex();

    struct Matches {
        RecordIds ids;
        // ids are exactly the records whose text REGEX matches; otherwise
        // a superset of them.
        bool exact = false;
    };

    // Reads every record of a statement that gives the record id and then
    // the column's text, in the order of the ids; VException on an engine
    // error, or when stop (if given) becomes true while it builds.
    static std::shared_ptr<const SearchIndex> build(sqlite3_stmt *records, const std::atomic<bool> *stop = nullptr);


    // The candidates of literal runs, kept by a caller that asks about
    // several patterns of the same runs.
    using CandidateMemo = std::map<std::vector<std::string>, std::optional<std::vector<uint32_t>>>;

    // The records that may match the pattern, or exactly those that do;
    // nullopt (every record) when the index knows nothing of the pattern.
    std::optional<Matches> matches(const QString &pattern, CandidateMemo *memo = nullptr) const;
    // The same for the records that any of the patterns matches.
    std::optional<Matches> matchesAny(const QStringList &patterns) const;


private:
    // The keys are hashed into 2^bucketBits_ buckets: one or two for each
    // byte of the folded texts, from 2^10 up to 2^21, so that the work of
    // building the index follows the size of the texts.
    static constexpr int kLeastBucketBits = 10;
    static constexpr int kMostBucketBits = 21;
    int bucketBits_ = kMostBucketBits;
    // A key's list is intersected with the candidates while it holds at
    // most this many bytes per candidate.
    static constexpr size_t kWalkPerCandidate = 16;
    // The texts an exact form decides on several threads (as many as the
    // machine runs at once, at most kMostThreads), from this many.
    static constexpr size_t kParallelFrom = 32768;
    static constexpr size_t kMostThreads = 8;
    // Those threads, kept while the index lives (null for an index too
    // small to use them).
    std::unique_ptr<WorkerTeam> workers_;
    // A word query whose form is at most this many fixed texts looks each
    // up rather than matching the form against the words.
    static constexpr size_t kMostFixedForms = 64;
    static constexpr unsigned char kPairEnd = 0xFF;
    template<typename Key>
    void forEachKey(const unsigned char *marked, size_t length, Key &&key) const;
    uint32_t bucketOf(unsigned char a, unsigned char b, unsigned char c) const
    {
        const uint32_t t = (uint32_t(a) << 16) | (uint32_t(b) << 8) | uint32_t(c);
        return (t * 2654435761u) >> (32 - bucketBits_);
    }
    // The bucket of a word start's four or five bytes.
    uint32_t bucketOf(const unsigned char *bytes, size_t length) const
    {
        uint64_t t = length;
        for (size_t k = 0; k < length; ++k)
            t = (t << 8) | bytes[k];
        return uint32_t((t * 0x9E3779B97F4A7C15ull) >> (64 - bucketBits_));
    }
    // The record's folded text between two marks, word boundaries as marks
    // and "ß" as "ss".
    void markedText(uint32_t ordinal, std::string &out) const;
    // The ordinals of the records holding every key of the runs; nullopt
    // when the runs give no key.
    std::optional<std::vector<uint32_t>> candidates(const std::vector<std::string> &runs) const;
    // The candidates (every record when null) that hold the runs.
    Matches holdingRuns(const FoldedPattern &pattern, const std::vector<uint32_t> *candidates) const;
    long long recordIdOf(uint32_t ordinal) const
    {
        return recordIds_.empty() ? firstId_ + ordinal : recordIds_[ordinal];
    }
    const unsigned char *foldedOf(uint32_t ordinal, size_t *length) const;
    // The candidates (every record when null) that any of the exact forms
    // (of the patterns, in their order) matches; nullopt when REGEX failed.
    std::optional<Matches> decideExactly(const std::vector<const FoldedPattern *> &forms, const QStringList &patterns,
                                         const std::vector<uint32_t> *candidates) const;
    // Of a range of records: the plain ones decided to match, and those
    // left to REGEX.
    struct Decided {
        std::vector<uint32_t> matched;
        std::vector<uint32_t> special;
    };
    // decide(from, to, part) over [0, total) cut into ranges, on the
    // workers when the ranges are many; the parts in the ranges' order.
    std::vector<Decided> decideInRanges(size_t total,
                                        const std::function<void(size_t, size_t, Decided &)> &decide) const;
    // The candidates [from, to) (the records when null), each decided by
    // the exact forms on its own.
    void decideEach(const std::vector<const FoldedPattern *> &forms, const std::vector<uint32_t> *candidates,
                    size_t from, size_t to, Decided &part) const;
    // An exact form that is a few fixed texts standing anywhere, and what
    // a search for them looks for first: the one text's single byte, or
    // the pairs at offset of each text.
    struct FixedSearch {
        std::vector<std::string> texts;
        size_t shortest = 0;
        size_t offset = 0;
        BytePairs pairs;
    };
    static std::optional<FixedSearch> fixedSearchOf(const FoldedPattern &form);
    // The records [from, to), decided by one search through their folded
    // texts, which takes each record at its first find and leaves the
    // others out without a look at each.
    void findFixedTexts(const FixedSearch &search, size_t from, size_t to, Decided &part) const;
    std::vector<uint32_t> decode(uint32_t bucket) const;
    // The record ids, in order, of the plain records (lists of ordinals
    // that follow each other in order) and of the others (ordinals, in
    // order), all decided.
    Matches exactMatches(const std::vector<const std::vector<uint32_t> *> &plain,
                         const std::vector<uint32_t> &special) const;
    // Of the records that are not plain (ordinals, in order), those that
    // any of the patterns matches; nullopt when REGEX failed.
    std::optional<std::vector<uint32_t>> specialMatches(const std::vector<uint32_t> &ordinals,
                                                        const QStringList &patterns) const;

    // The lists of words below, from the folded texts.
    void buildWords(const std::function<void()> &checkStop);
    std::string_view wordAt(size_t k) const
    {
        const uint32_t start = k ? wordEnds_[k - 1] : 0;
        return std::string_view(words_).substr(start, wordEnds_[k] - start);
    }
    // The records whose text has a word the query asks for, exactly.
    std::optional<Matches> wordMatches(const FoldedWordQuery &query, const QStringList &patterns) const;

    // Record id of each ordinal; empty when the ids run from firstId_ up
    // without a gap.
    RecordIds recordIds_;
    long long firstId_ = 0;
    std::string folded_;             // the folded texts one after another
    std::vector<uint32_t> ends_;     // ordinal -> the end of its text in folded_
    // The records whose text is not plain (or missing), in ordinal order,
    // with their texts as stored.
    std::vector<uint32_t> special_;
    std::vector<uint32_t> specialEnds_;
    std::string specialTexts_;
    std::vector<bool> isSpecial_;    // by ordinal
    std::vector<bool> isNull_;       // by ordinal: no text at all

    std::vector<uint32_t> offsets_;  // bucket -> its first byte in postings_; one more at the end
    // Each bucket's ordinals in ascending order, each as its distance from
    // the one before (the first from 0) in 7-bit groups, low group first,
    // the high bit set on all groups but the last.
    std::vector<uint8_t> postings_;
    // Long lists can be entered every kSkipEvery ordinals: at offset (from
    // the list's start), after the ordinal before.
    static constexpr uint32_t kSkipEvery = 128;
    struct Skip {
        uint32_t before;
        uint32_t offset;
    };
    std::vector<Skip> skips_;
    std::unordered_map<uint32_t, std::pair<uint32_t, uint32_t>> skipsOf_; // bucket -> its range in skips_
    // The ordinals of result that the bucket's list holds too.
    void intersect(std::vector<uint32_t> &result, uint32_t bucket) const;

    // The words of the plain texts: the runs of bytes between word
    // boundaries in their foldings ("ß" kept), sorted, one after another;
    // word k ends at wordEnds_[k].
    std::string words_;
    std::vector<uint32_t> wordEnds_;
    // Word k's records, as the lists of postings_, in wordLists_: from
    // wordOffsets_[2k], those where it stands at the start of the text or
    // after a boundary other than ")"; from wordOffsets_[2k + 1] up to
    // wordOffsets_[2k + 2], those of them where it never also stands before
    // the end of the text or a boundary other than "(".
    std::vector<uint32_t> wordOffsets_;
    std::vector<uint8_t> wordLists_;
    // The words of the marked foldings ("ß" as "ss") of the records that
    // are not plain, sorted, each with a record that holds it.
    std::vector<std::pair<std::string, uint32_t>> specialWords_;
};
