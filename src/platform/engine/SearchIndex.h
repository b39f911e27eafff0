#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

// An index over one text column of a table, used as a necessary-condition
// filter for REGEX conditions on that column: it finds the records whose
// text may match, and REGEX itself still decides on each of them.
//
// Every text is folded with engine::foldForIndex (base letters in lower
// case, "ß" as "ss"), its word boundaries (space, "(", ")", "?", ".", ","
// and ";") and its two ends written as one mark byte; the index keeps, for
// each hashed three-byte sequence of those texts and each word start (the
// mark and the byte after it), the sorted list of the records that hold it. A pattern gives the literal runs that every
// match must contain (see literalRuns), where "^", "$" and a class of word
// boundaries are the mark: the records holding every three-byte sequence
// of every run (or its two bytes, for a run of the mark and one byte: the
// index keeps the pairs of word starts only) are a superset of the records
// that match, so a one-letter "begin with" has candidates too.
class SearchIndex {
public:
    using RecordIds = std::vector<long long>; // sorted record ids

    // Reads the column of every record; VException on an engine error, or
    // when stop (if given) becomes true while it builds.
    static std::shared_ptr<const SearchIndex> build(sqlite3 *db, const QString &table, const QString &column,
                                                    const std::atomic<bool> *stop = nullptr);

    // The folded literal runs that every text matching the pattern (with
    // REGEX's options: UTF, caseless, "^" and "$" at the ends of the text)
    // contains; nullopt when the pattern uses anything this reading cannot
    // prove (quantifiers, alternation outside a group of plain letters,
    // escapes other than of punctuation, ...). Only characters whose
    // caseless partners all fold alike go into a run; any other atom ends
    // the run it stands in.
    static std::optional<std::vector<std::string>> literalRuns(const QString &pattern);

    // The records whose folded text holds every three-byte sequence of the
    // runs (the pair, for a run of the mark and one byte); nullopt (every
    // record) when no run gives a key.
    std::optional<RecordIds> candidates(const std::vector<std::string> &runs) const;

    qsizetype recordCount() const { return qsizetype(recordIds_.size()); }
    size_t memoryBytes() const;

private:
    static constexpr int kBucketBits = 21;
    static constexpr unsigned char kPairEnd = 0xFF;
    template<typename Key>
    static void forEachKey(const std::string &text, size_t start, size_t end, Key &&key);
    static uint32_t bucketOf(unsigned char a, unsigned char b, unsigned char c)
    {
        const uint32_t t = (uint32_t(a) << 16) | (uint32_t(b) << 8) | uint32_t(c);
        return (t * 2654435761u) >> (32 - kBucketBits);
    }

    std::vector<uint32_t> decode(uint32_t bucket) const;

    RecordIds recordIds_;            // record id of each ordinal
    std::vector<uint32_t> offsets_;  // bucket -> its first byte in postings_; one more at the end
    // Each bucket's ordinals in ascending order, each as its distance from
    // the one before (the first from 0) in 7-bit groups, low group first,
    // the high bit set on all groups but the last.
    std::vector<uint8_t> postings_;
};
