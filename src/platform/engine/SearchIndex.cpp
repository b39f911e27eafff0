#include "platform/engine/SearchIndex.h"

#include "platform/core/RegEx.h"
#include "platform/engine/FoldedPattern.h"
#include "platform/engine/Leb128.h"
#include "platform/engine/SqliteCall.h"
#include "platform/engine/SqliteExtensions.h"
#include "platform/engine/VException.h"
#include "platform/engine/WorkerTeam.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <thread>

namespace {

constexpr char kWordMark = FoldedPattern::kWordMark;

// Calls take(ordinal) for each ordinal of a list written as postings.
template<typename Take>
void forEachPosting(const uint8_t *p, const uint8_t *end, Take &&take)
{
    uint32_t current = 0;
    while (p < end) {
        current += leb128::read(p);
        take(current);
    }
}

// Whether a stored text folds exactly: valid UTF-8 made only of characters
// that keep the fold exact.
bool isPlainText(const unsigned char *p, size_t length)
{
    const unsigned char *end = p + length;
    while (p < end) {
        if (*p >= 0x20 && *p < 0x7F) {
            ++p;
            continue;
        }
        const unsigned char *at = p;
        const char32_t c = engine::decodeUtf8(p, end);
        // Invalid bytes decode as surrogates, which do not keep the fold
        // exact; an overlong form is not valid UTF-8 either.
        const ptrdiff_t shortest = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (p - at != shortest || c > 0x10FFFF || !FoldedPattern::keepsTextExact(c))
            return false;
    }
    return true;
}

} // namespace

// Calls key(bucket) for every three-byte sequence of the marked text, and
// for the word starts: every two-, four- and five-byte one that begins
// with the mark (the pair as the pair and kPairEnd, a byte that UTF-8
// never holds). The longer keys of a word start have short lists, which
// narrow the lookups of whole words and word beginnings at once.
template<typename Key>
void SearchIndex::forEachKey(const unsigned char *f, size_t end, Key &&key) const
{
    for (size_t k = 0; k + 2 <= end; ++k) {
        if (f[k] == static_cast<unsigned char>(kWordMark)) {
            key(bucketOf(f[k], f[k + 1], kPairEnd));
            if (k + 4 <= end)
                key(bucketOf(f + k, 4));
            if (k + 5 <= end)
                key(bucketOf(f + k, 5));
        }
        if (k + 3 <= end)
            key(bucketOf(f[k], f[k + 1], f[k + 2]));
    }
}

SearchIndex::SearchIndex() = default;
SearchIndex::~SearchIndex() = default;

const unsigned char *SearchIndex::foldedOf(uint32_t ordinal, size_t *length) const
{
    const uint32_t start = ordinal ? ends_[ordinal - 1] : 0;
    *length = ends_[ordinal] - start;
    return reinterpret_cast<const unsigned char *>(folded_.data()) + start;
}

void SearchIndex::markedText(uint32_t ordinal, std::string &out) const
{
    size_t length = 0;
    const unsigned char *text = foldedOf(ordinal, &length);
    out.clear();
    out += kWordMark;
    for (size_t k = 0; k < length; ++k) {
        if (text[k] == 0xC3 && k + 1 < length && text[k + 1] == 0x9F) { // ß
            out += "ss";
            ++k;
        } else {
            out += FoldedPattern::isWordBoundary(text[k]) ? kWordMark : char(text[k]);
        }
    }
    out += kWordMark;
}

std::shared_ptr<const SearchIndex> SearchIndex::build(sqlite3_stmt *stmt, const std::atomic<bool> *stop)
{
    auto checkStop = [stop] {
        if (stop && stop->load(std::memory_order_relaxed))
            throw VException(QStringLiteral("stopped"));
    };
    auto index = std::make_shared<SearchIndex>();

    FoldedPattern::prepareTables();

    // First pass: fold every text once, and keep the texts that do not
    // fold exactly.
    RecordIds ids;
    while (engine::step(stmt) == SQLITE_ROW) {
        const auto ordinal = uint32_t(ids.size());
        if ((ordinal & 0xFFF) == 0)
            checkStop();
        ids.push_back(sqlite3_column_int64(stmt, 0));
        bool special = true;
        bool isNull = sqlite3_column_type(stmt, 1) == SQLITE_NULL;
        if (!isNull) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1));
            const int length = sqlite3_column_bytes(stmt, 1);
            engine::foldForIndex(text, length, index->folded_, engine::SharpS::Kept);
            special = !isPlainText(reinterpret_cast<const unsigned char *>(text), size_t(length));
            if (special)
                index->specialTexts_.append(text, size_t(length));
        }
        if (index->folded_.size() > UINT32_MAX || index->specialTexts_.size() > UINT32_MAX)
            throw VException(QStringLiteral("the search index is too large"));
        index->ends_.push_back(uint32_t(index->folded_.size()));
        index->isSpecial_.push_back(special);
        index->isNull_.push_back(isNull);
        if (special) {
            index->special_.push_back(ordinal);
            index->specialEnds_.push_back(uint32_t(index->specialTexts_.size()));
        }
    }
    index->folded_.shrink_to_fit();
    index->specialTexts_.shrink_to_fit();
    // The words are listed before the keys' lists are made: what listing
    // them takes for a while is given back before those lists take their
    // room.
    index->buildWords(checkStop);

    // Second pass: count the postings of each bucket (a record counts once
    // per bucket). A key comes from each byte of the marked texts (and a
    // few more from a word's start): the buckets follow their size.
    const size_t keyBytes = index->folded_.size() + 2 * index->ends_.size();
    index->bucketBits_ = std::clamp(int(std::bit_width(keyBytes)), kLeastBucketBits, kMostBucketBits);
    const size_t buckets = size_t(1) << index->bucketBits_;
    // Per bucket, side by side so that a key touches one place: the last
    // ordinal that took it, its size in bytes and entries so far (first
    // counted, then written), and where its next entry point goes.
    struct Bucket {
        uint32_t last = UINT32_MAX;
        uint32_t bytes = 0;
        uint32_t entries = 0;
        uint32_t skip = 0;
    };
    std::vector<Bucket> perBucket(buckets);
    std::string marked;
    for (uint32_t ordinal = 0; ordinal < index->ends_.size(); ++ordinal) {
        if ((ordinal & 0xFFF) == 0)
            checkStop();
        index->markedText(ordinal, marked);
        index->forEachKey(reinterpret_cast<const unsigned char *>(marked.data()), marked.size(), [&](uint32_t b) {
            Bucket &c = perBucket[b];
            if (c.last != ordinal) {
                c.bytes += leb128::size(c.last == UINT32_MAX ? ordinal : ordinal - c.last);
                ++c.entries;
                c.last = ordinal;
            }
        });
    }

    // Where each bucket's list and its entries for skipping begin; the same
    // places then hold where the second pass writes.
    index->offsets_.assign(buckets + 1, 0);
    uint64_t total = 0;
    uint32_t skips = 0;
    for (size_t b = 0; b < buckets; ++b) {
        Bucket &f = perBucket[b];
        index->offsets_[b] = uint32_t(total);
        total += f.bytes;
        if (total > UINT32_MAX)
            throw VException(QStringLiteral("the search index is too large"));
        if (f.bytes >= 4 * kSkipEvery && f.entries > kSkipEvery) {
            const uint32_t n = (f.entries - 1) / kSkipEvery;
            f.skip = skips;
            index->skipsOf_.emplace(uint32_t(b), std::make_pair(skips, skips + n));
            skips += n;
        }
        f.last = UINT32_MAX;
        f.bytes = index->offsets_[b]; // from here: where the next byte goes
        f.entries = 0;
    }
    index->offsets_[buckets] = uint32_t(total);
    index->postings_.resize(total);
    index->skips_.resize(skips);

    // Third pass over the folded texts: fill the buckets in record order,
    // so that each bucket's list comes out sorted.
    for (uint32_t ordinal = 0; ordinal < index->ends_.size(); ++ordinal) {
        if ((ordinal & 0xFFF) == 0)
            checkStop();
        index->markedText(ordinal, marked);
        index->forEachKey(reinterpret_cast<const unsigned char *>(marked.data()), marked.size(), [&](uint32_t b) {
            Bucket &f = perBucket[b];
            if (f.last == ordinal)
                return;
            if (f.entries % kSkipEvery == 0 && f.entries > 0 && index->skipsOf_.count(b))
                index->skips_[f.skip++] = {f.last, f.bytes - index->offsets_[b]};
            uint32_t delta = f.last == UINT32_MAX ? ordinal : ordinal - f.last;
            f.last = ordinal;
            ++f.entries;
            uint8_t *const at = index->postings_.data() + f.bytes;
            f.bytes += uint32_t(leb128::write(at, delta) - at);
        });
    }

    // Record ids that run up without a gap need no list.
    bool consecutive = true;
    for (size_t k = 1; k < ids.size() && consecutive; ++k)
        consecutive = ids[k] == ids[0] + qint64(k);
    if (!ids.empty())
        index->firstId_ = ids[0];
    if (!consecutive) {
        ids.shrink_to_fit();
        index->recordIds_ = std::move(ids);
    }
    // The threads of large lookups are started now, while the index is
    // built, rather than at the first of them.
    if (index->ends_.size() >= kParallelFrom) {
        const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kMostThreads);
        index->workers_ = std::make_unique<WorkerTeam>(threads - 1);
    }
    return index;
}

std::optional<std::vector<uint32_t>> SearchIndex::candidates(const std::vector<std::string> &runs) const
{
    std::vector<uint32_t> keys;
    for (const std::string &run : runs) {
        const auto *r = reinterpret_cast<const unsigned char *>(run.data());
        if (run.size() == 2 && r[0] == static_cast<unsigned char>(kWordMark))
            keys.push_back(bucketOf(r[0], r[1], kPairEnd));
        if (run.size() > 2)
            forEachKey(r, run.size(), [&](uint32_t b) { keys.push_back(b); });
    }
    if (keys.empty())
        return std::nullopt;
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    auto sizeOf = [&](uint32_t b) { return offsets_[b + 1] - offsets_[b]; };
    std::sort(keys.begin(), keys.end(), [&](uint32_t a, uint32_t b) { return sizeOf(a) < sizeOf(b); });

    std::vector<uint32_t> result = decode(keys[0]);
    // A list far longer than the candidates costs more to walk than
    // checking the candidates it would leave out (every caller checks
    // them): the candidates stay a superset of the records holding the runs.
    for (size_t k = 1; k < keys.size() && !result.empty() && sizeOf(keys[k]) <= kWalkPerCandidate * result.size(); ++k)
        intersect(result, keys[k]);
    return result;
}

void SearchIndex::intersect(std::vector<uint32_t> &result, uint32_t bucket) const
{
    const uint8_t *list = postings_.data() + offsets_[bucket];
    const uint8_t *p = list;
    const uint8_t *end = postings_.data() + offsets_[bucket + 1];
    const Skip *skip = nullptr;
    const Skip *skipEnd = nullptr;
    if (const auto found = skipsOf_.find(bucket); found != skipsOf_.end()) {
        skip = skips_.data() + found->second.first;
        skipEnd = skips_.data() + found->second.second;
    }
    uint32_t current = 0;
    bool have = p < end;
    if (have)
        current = leb128::read(p);
    size_t kept = 0;
    for (const uint32_t ordinal : result) {
        if (have && current < ordinal && skip != skipEnd && skip->before < ordinal) {
            // Past every ordinal before the last entry that begins below it.
            while (skip + 1 != skipEnd && (skip + 1)->before < ordinal)
                ++skip;
            if (list + skip->offset > p - 1) {
                p = list + skip->offset;
                current = skip->before + leb128::read(p);
            }
            ++skip;
        }
        while (have && current < ordinal) {
            have = p < end;
            if (have)
                current += leb128::read(p);
        }
        if (!have)
            break;
        if (current == ordinal)
            result[kept++] = ordinal;
    }
    result.resize(kept);
}

SearchIndex::Matches SearchIndex::holdingRuns(const FoldedPattern &pattern, const std::vector<uint32_t> *candidates) const
{
    Matches out;
    std::string marked;
    auto consider = [&](uint32_t ordinal) {
        if (isNull_[ordinal])
            return;
        markedText(ordinal, marked);
        if (pattern.holdsRuns(marked))
            out.ids.push_back(recordIdOf(ordinal));
    };
    if (candidates) {
        for (const uint32_t ordinal : *candidates)
            consider(ordinal);
    } else {
        for (uint32_t ordinal = 0; ordinal < ends_.size(); ++ordinal)
            consider(ordinal);
    }
    return out;
}

std::optional<SearchIndex::Matches> SearchIndex::matches(const QString &pattern, CandidateMemo *memo) const
{
    const std::optional<FoldedPattern> read = FoldedPattern::read(pattern);
    if (!read)
        return std::nullopt;
    CandidateMemo own;
    if (!memo)
        memo = &own;
    auto found = memo->find(read->runs());
    if (found == memo->end())
        found = memo->emplace(read->runs(), candidates(read->runs())).first;
    const std::vector<uint32_t> *candidateList = found->second ? &*found->second : nullptr;
    if (!read->isExact()) {
        // With no key the statement's own reading of every record is
        // faster than a pass over the folded texts.
        if (!candidateList)
            return std::nullopt;
        return holdingRuns(*read, candidateList);
    }

    return decideExactly({&*read}, {pattern}, candidateList);
}

std::optional<SearchIndex::Matches> SearchIndex::matchesAny(const QStringList &patterns) const
{
    std::vector<FoldedPattern> reads;
    bool oneRead = true;
    for (const QString &pattern : patterns) {
        std::optional<FoldedPattern> read = FoldedPattern::read(pattern);
        if (!read)
            return std::nullopt;
        oneRead = oneRead && read->isExact() && read->runs() == (reads.empty() ? read->runs() : reads.front().runs());
        reads.push_back(std::move(*read));
    }
    if (reads.empty())
        return std::nullopt;
    if (const std::optional<FoldedWordQuery> words = FoldedPattern::wordQuery(reads)) {
        if (std::optional<Matches> found = wordMatches(*words, patterns))
            return found;
    }
    if (oneRead) {
        // Exact forms of the same runs: one pass over their candidates,
        // each record taken at the first form that matches it.
        const std::optional<std::vector<uint32_t>> found = candidates(reads.front().runs());
        std::vector<const FoldedPattern *> forms;
        for (const FoldedPattern &read : reads)
            forms.push_back(&read);
        return decideExactly(forms, patterns, found ? &*found : nullptr);
    }
    Matches out;
    out.exact = true;
    CandidateMemo memo;
    for (const QString &pattern : patterns) {
        std::optional<Matches> one = matches(pattern, &memo);
        if (!one)
            return std::nullopt;
        out.exact = out.exact && one->exact;
        RecordIds either;
        std::set_union(out.ids.begin(), out.ids.end(), one->ids.begin(), one->ids.end(), std::back_inserter(either));
        out.ids = std::move(either);
    }
    return out;
}

std::optional<SearchIndex::Matches> SearchIndex::decideExactly(const std::vector<const FoldedPattern *> &forms,
                                                                const QStringList &patterns,
                                                                const std::vector<uint32_t> *candidateList) const
{
    // The exact form decides the plain texts, on several threads when there
    // are many; REGEX the others.
    const size_t total = candidateList ? candidateList->size() : ends_.size();
    const std::optional<FixedSearch> fixed =
        !candidateList && forms.size() == 1 ? fixedSearchOf(*forms.front()) : std::nullopt;
    const std::vector<Decided> parts = decideInRanges(total, [&](size_t from, size_t to, Decided &part) {
        if (fixed)
            findFixedTexts(*fixed, from, to, part);
        else
            decideEach(forms, candidateList, from, to, part);
    });

    std::vector<uint32_t> special;
    for (const Decided &part : parts)
        special.insert(special.end(), part.special.begin(), part.special.end());
    const std::optional<std::vector<uint32_t>> matchedSpecial = specialMatches(special, patterns);
    // A match that failed is left to the statement, which reports it.
    if (!matchedSpecial)
        return candidateList ? std::optional(holdingRuns(*forms.front(), candidateList)) : std::nullopt;
    std::vector<const std::vector<uint32_t> *> matched;
    for (const Decided &part : parts)
        matched.push_back(&part.matched);
    return exactMatches(matched, *matchedSpecial);
}

std::vector<SearchIndex::Decided> SearchIndex::decideInRanges(
    size_t total, const std::function<void(size_t, size_t, Decided &)> &decide) const
{
    const size_t count = workers_ && total >= kParallelFrom ? workers_->size() : 1;
    std::vector<Decided> parts(count);
    if (count == 1) {
        decide(0, total, parts[0]);
        return parts;
    }
    workers_->run(count, [&](size_t k) { decide(total * k / count, total * (k + 1) / count, parts[k]); });
    return parts;
}

void SearchIndex::decideEach(const std::vector<const FoldedPattern *> &forms, const std::vector<uint32_t> *candidateList,
                             size_t from, size_t to, Decided &part) const
{
    const auto ordinalAt = [&](size_t k) { return candidateList ? (*candidateList)[k] : uint32_t(k); };
    // (Candidates lie far apart: the ends and the text of those a little
    // ahead are fetched while one is decided.)
    constexpr size_t kAhead = 16;
    for (size_t k = from; k < to; ++k) {
        if (candidateList && k + 2 * kAhead < to)
            __builtin_prefetch(&ends_[ordinalAt(k + 2 * kAhead)]);
        if (candidateList && k + kAhead < to) {
            const uint32_t ahead = ordinalAt(k + kAhead);
            __builtin_prefetch(folded_.data() + (ahead ? ends_[ahead - 1] : 0));
        }
        const uint32_t ordinal = ordinalAt(k);
        if (isNull_[ordinal])
            continue;
        if (isSpecial_[ordinal]) {
            part.special.push_back(ordinal);
            continue;
        }
        size_t length = 0;
        const unsigned char *text = foldedOf(ordinal, &length);
        if (std::any_of(forms.begin(), forms.end(),
                        [&](const FoldedPattern *form) { return form->matchesExactly(text, length); }))
            part.matched.push_back(ordinal);
    }
}

std::optional<SearchIndex::FixedSearch> SearchIndex::fixedSearchOf(const FoldedPattern &form)
{
    std::optional<std::vector<std::string>> texts = form.fixedTexts(BytePairs::kMost);
    if (!texts)
        return std::nullopt;
    FixedSearch out;
    out.texts = std::move(*texts);
    out.shortest = SIZE_MAX;
    for (const std::string &text : out.texts)
        out.shortest = std::min(out.shortest, text.size());
    if (out.texts.size() == 1 && out.shortest == 1)
        return out; // the byte itself
    if (out.shortest < 2)
        return std::nullopt;
    // Two bytes side by side are far rarer than either: of one text the
    // pair that holds its rarest byte, of several their first two bytes.
    if (out.texts.size() == 1)
        out.offset = std::min(form.rarestByte(), out.texts.front().size() - 2);
    for (const std::string &text : out.texts)
        out.pairs.add(static_cast<unsigned char>(text[out.offset]), static_cast<unsigned char>(text[out.offset + 1]));
    return out;
}

void SearchIndex::findFixedTexts(const FixedSearch &search, size_t from, size_t to, Decided &part) const
{
    if (from == to)
        return;
    const char *folded = folded_.data();
    const size_t stop = ends_[to - 1];
    // Whether one of the texts stands at start and ends by limit.
    const auto standsAt = [&](size_t start, size_t limit) {
        return std::any_of(search.texts.begin(), search.texts.end(), [&](const std::string &text) {
            return start + text.size() <= limit && std::memcmp(folded + start, text.data(), text.size()) == 0;
        });
    };
    auto ordinal = uint32_t(from);
    // Each find begins at or after at, and ends by stop.
    for (size_t at = from ? ends_[from - 1] : 0; at + search.shortest <= stop;) {
        const char *hit = search.pairs.empty()
            ? static_cast<const char *>(std::memchr(folded + at, search.texts.front()[0], stop - at))
            : search.pairs.find(folded + at + search.offset, folded + stop);
        if (!hit)
            break;
        const size_t start = size_t(hit - folded) - search.offset;
        if (!standsAt(start, stop)) {
            at = start + 1;
            continue;
        }
        while (ends_[ordinal] <= start)
            ++ordinal;
        if (!standsAt(start, ends_[ordinal])) { // across the end of a text
            at = start + 1;
            continue;
        }
        // The record is taken at its first find; the rest of its text is
        // passed over.
        if (!isSpecial_[ordinal])
            part.matched.push_back(ordinal);
        at = ends_[ordinal];
    }
    for (auto k = std::lower_bound(special_.begin(), special_.end(), uint32_t(from)); k != special_.end() && *k < to;
         ++k) {
        if (!isNull_[*k])
            part.special.push_back(*k);
    }
}

std::vector<uint32_t> SearchIndex::decode(uint32_t bucket) const
{
    std::vector<uint32_t> out;
    forEachPosting(postings_.data() + offsets_[bucket], postings_.data() + offsets_[bucket + 1],
                   [&](uint32_t ordinal) { out.push_back(ordinal); });
    return out;
}

std::optional<std::vector<uint32_t>> SearchIndex::specialMatches(const std::vector<uint32_t> &ordinals,
                                                                 const QStringList &patterns) const
{
    // REGEX: each pattern compiled to machine code once it has many texts
    // to match (its own uses counted: a pattern after the first matches
    // only the texts that those before it did not).
    struct Matcher {
        std::unique_ptr<platform::RegEx> regex;
        size_t uses = 0;
    };
    std::vector<Matcher> matchers(size_t(patterns.size()));
    constexpr size_t kUsesBeforeJit = 1024;
    std::vector<uint32_t> matched;
    for (const uint32_t ordinal : ordinals) {
        const size_t k = size_t(std::lower_bound(special_.begin(), special_.end(), ordinal) - special_.begin());
        const uint32_t start = k ? specialEnds_[k - 1] : 0;
        for (qsizetype p = 0; p < patterns.size(); ++p) {
            Matcher &matcher = matchers[size_t(p)];
            if (!matcher.regex || matcher.uses == kUsesBeforeJit)
                matcher.regex = std::make_unique<platform::RegEx>(
                    patterns.at(p), platform::RegEx::Options{.jit = matcher.uses >= kUsesBeforeJit});
            ++matcher.uses;
            const int result = matcher.regex->matches(specialTexts_.data() + start, specialEnds_[k] - start);
            if (result < 0)
                return std::nullopt;
            if (result) {
                matched.push_back(ordinal);
                break;
            }
        }
    }
    return matched;
}


void SearchIndex::buildWords(const std::function<void()> &checkStop)
{
    // Every plain record's words where a word lookup can find them, once a
    // record, as (word id << 1 | stands whole); recordStarts[ordinal] is
    // where the record's own begin.
    constexpr uint32_t kWhole = 0x80000000u;
    // Each word id's word, where it first stands in the folded texts: its
    // start there << 32 | its length (a word of every record may be new).
    std::vector<uint64_t> wordOf;
    const auto wordText = [this](uint64_t place) {
        return std::string_view(folded_).substr(size_t(place >> 32), size_t(place & 0xFFFFFFFFu));
    };
    // Word ids by the words' hashes: open addressing, each slot the hash's
    // high half and 1 + the id (0 for an empty slot); twice as many slots
    // as words, at least.
    // (As many to begin with as the folded texts have bytes, at most 2^20.)
    std::vector<uint64_t> table(std::bit_ceil(std::clamp<size_t>(folded_.size(), 1024, size_t(1) << 20)), 0);
    const auto hashOf = [](std::string_view word) {
        uint64_t h = 0xcbf29ce484222325ull;
        for (const char c : word)
            h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
        return h ^ (h >> 29);
    };
    const auto idOf = [&](std::string_view word) {
        if (wordOf.size() * 2 >= table.size()) {
            std::vector<uint64_t> grown(table.size() * 2, 0);
            for (const uint64_t slot : table) {
                if (!slot)
                    continue;
                size_t at = size_t(hashOf(wordText(wordOf[uint32_t(slot) - 1]))) & (grown.size() - 1);
                while (grown[at])
                    at = (at + 1) & (grown.size() - 1);
                grown[at] = slot;
            }
            table = std::move(grown);
        }
        const uint64_t hash = hashOf(word);
        const uint64_t high = hash & 0xFFFFFFFF00000000ull;
        for (size_t at = size_t(hash) & (table.size() - 1);; at = (at + 1) & (table.size() - 1)) {
            const uint64_t slot = table[at];
            if (!slot) {
                wordOf.push_back(uint64_t(word.data() - folded_.data()) << 32 | word.size());
                table[at] = high | wordOf.size();
                return uint32_t(wordOf.size() - 1);
            }
            if ((slot & 0xFFFFFFFF00000000ull) == high && wordText(wordOf[uint32_t(slot) - 1]) == word)
                return uint32_t(slot) - 1;
        }
    };
    std::vector<uint32_t> places;
    std::vector<uint32_t> recordStarts;
    recordStarts.reserve(ends_.size() + 1);
    std::vector<uint32_t> own;
    for (uint32_t ordinal = 0; ordinal < ends_.size(); ++ordinal) {
        if ((ordinal & 0xFFF) == 0)
            checkStop();
        recordStarts.push_back(uint32_t(places.size()));
        if (isSpecial_[ordinal])
            continue;
        size_t length = 0;
        const unsigned char *text = foldedOf(ordinal, &length);
        own.clear();
        for (size_t start = 0; start < length;) {
            size_t end = start;
            while (end < length && !FoldedPattern::isWordBoundary(text[end]))
                ++end;
            // A word after ")" is no word a lookup asks for.
            if (end > start && (start == 0 || text[start - 1] != ')')) {
                const std::string_view word(reinterpret_cast<const char *>(text) + start, end - start);
                own.push_back(idOf(word) << 1 | (end == length || text[end] != '(' ? 1 : 0));
            }
            start = end + 1;
        }
        // Once a record, whole if any of its places is.
        std::sort(own.begin(), own.end());
        for (size_t k = 0; k < own.size(); ++k) {
            const uint32_t id = own[k] >> 1;
            bool whole = own[k] & 1;
            for (; k + 1 < own.size() && own[k + 1] >> 1 == id; ++k)
                whole = whole || (own[k + 1] & 1);
            places.push_back(id | (whole ? kWhole : 0));
        }
        if (wordOf.size() >= kWhole || places.size() > UINT32_MAX - 1)
            throw VException(QStringLiteral("the search index is too large"));
    }
    recordStarts.push_back(uint32_t(places.size()));
    table = {};

    // The words in order of their bytes.
    std::vector<uint32_t> sorted(wordOf.size());
    for (uint32_t id = 0; id < sorted.size(); ++id)
        sorted[id] = id;
    std::sort(sorted.begin(), sorted.end(),
              [&](uint32_t a, uint32_t b) { return wordText(wordOf[a]) < wordText(wordOf[b]); });
    const size_t wordCount = sorted.size();
    std::vector<uint32_t> rankOf(wordCount);
    size_t wordBytes = 0;
    for (const uint64_t place : wordOf)
        wordBytes += size_t(place & 0xFFFFFFFFu);
    if (wordBytes > UINT32_MAX)
        throw VException(QStringLiteral("the search index is too large"));
    words_.reserve(wordBytes);
    wordEnds_.reserve(wordCount);
    for (uint32_t rank = 0; rank < wordCount; ++rank) {
        rankOf[sorted[rank]] = rank;
        words_.append(wordText(wordOf[sorted[rank]]));
        wordEnds_.push_back(uint32_t(words_.size()));
    }
    // What follows needs only the ranks: the room of a list as long as the
    // words goes back before the words' lists take theirs.
    wordOf = {};
    sorted = {};

    // Each word's records in record order: counted, then placed.
    std::vector<uint32_t> firstOf(wordCount + 1, 0);
    for (const uint32_t place : places)
        ++firstOf[rankOf[place & ~kWhole] + 1];
    for (size_t rank = 0; rank < wordCount; ++rank)
        firstOf[rank + 1] += firstOf[rank];
    std::vector<uint32_t> byWord(places.size());
    {
        std::vector<uint32_t> next(firstOf.begin(), firstOf.end() - 1);
        for (uint32_t ordinal = 0; ordinal + 1 < recordStarts.size(); ++ordinal) {
            for (uint32_t k = recordStarts[ordinal]; k < recordStarts[ordinal + 1]; ++k)
                byWord[next[rankOf[places[k] & ~kWhole]]++] = ordinal | (places[k] & kWhole);
        }
    }
    places = {};
    rankOf = {};
    wordOffsets_.reserve(2 * wordCount + 1);
    wordLists_.reserve(byWord.size() * 2);
    for (size_t rank = 0; rank < wordCount; ++rank) {
        wordOffsets_.push_back(uint32_t(wordLists_.size()));
        uint32_t last = 0;
        for (uint32_t k = firstOf[rank]; k < firstOf[rank + 1]; ++k) {
            leb128::append(wordLists_, (byWord[k] & ~kWhole) - last);
            last = byWord[k] & ~kWhole;
        }
        wordOffsets_.push_back(uint32_t(wordLists_.size()));
        last = 0;
        for (uint32_t k = firstOf[rank]; k < firstOf[rank + 1]; ++k) {
            if (byWord[k] & kWhole)
                continue;
            leb128::append(wordLists_, (byWord[k] & ~kWhole) - last);
            last = byWord[k] & ~kWhole;
        }
        if (wordLists_.size() > UINT32_MAX)
            throw VException(QStringLiteral("the search index is too large"));
    }
    wordOffsets_.push_back(uint32_t(wordLists_.size()));
    wordLists_.shrink_to_fit();

    // The records that are not plain, by the words of their marked
    // foldings: where the literal runs of a word lookup would find them.
    std::string marked;
    for (const uint32_t ordinal : special_) {
        markedText(ordinal, marked);
        for (size_t start = 0; start < marked.size();) {
            size_t end = start;
            while (end < marked.size() && marked[end] != kWordMark)
                ++end;
            if (end > start)
                specialWords_.emplace_back(marked.substr(start, end - start), ordinal);
            start = end + 1;
        }
    }
    std::sort(specialWords_.begin(), specialWords_.end());
    specialWords_.erase(std::unique(specialWords_.begin(), specialWords_.end()), specialWords_.end());
}

std::optional<SearchIndex::Matches> SearchIndex::wordMatches(const FoldedWordQuery &query,
                                                             const QStringList &patterns) const
{
    const size_t wordCount = wordEnds_.size();
    // The first word of [begin, end) for which before is false, where it is
    // true of every word ahead of those for which it is false.
    const auto firstNot = [&](size_t begin, size_t end, auto &&before) {
        for (size_t count = end - begin; count > 0;) {
            const size_t half = count / 2;
            if (before(wordAt(begin + half))) {
                begin += half + 1;
                count -= half + 1;
            } else {
                count = half;
            }
        }
        return begin;
    };
    const auto beginsWith = [](std::string_view word, std::string_view bytes) {
        return word.substr(0, bytes.size()) == bytes;
    };
    std::vector<uint32_t> found;
    // The one word that is the bytes, or every word that begins with them
    // (up to the first that does not).
    const auto addWordsOf = [&](std::string_view bytes) {
        const size_t first = firstNot(0, wordCount, [&](std::string_view word) { return word < bytes; });
        const size_t end = query.whole
            ? (first < wordCount && wordAt(first) == bytes ? first + 1 : first)
            : firstNot(first, wordCount, [&](std::string_view word) { return beginsWith(word, bytes); });
        for (size_t k = first; k < end; ++k)
            found.push_back(uint32_t(k));
    };
    if (query.fixedOnly) {
        addWordsOf(query.fixedStart);
    } else if (const std::optional<std::vector<std::string>> forms = query.form.fixedForms(kMostFixedForms)) {
        // A few fixed forms ("strasse" and "straße"): the words of each.
        for (const std::string &form : *forms)
            addWordsOf(form);
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
    } else {
        // The words that begin with the query's fixed bytes, and of them
        // those the form matches.
        const std::string_view fixed = query.fixedStart;
        for (size_t k = firstNot(0, wordCount, [&](std::string_view word) { return word < fixed; }); k < wordCount;
             ++k) {
            const std::string_view word = wordAt(k);
            if (!beginsWith(word, fixed))
                break;
            if (query.form.matchesExactly(reinterpret_cast<const unsigned char *>(word.data()), word.size()))
                found.push_back(uint32_t(k));
        }
    }

    // Their records: one word's list as it stands, many merged in a map of
    // a bit per record.
    const auto listOf = [&](uint32_t k) { return std::make_pair(wordOffsets_[2 * k], wordOffsets_[2 * k + 1]); };
    const auto notWholeOf = [&](uint32_t k) { return std::make_pair(wordOffsets_[2 * k + 1], wordOffsets_[2 * k + 2]); };
    std::vector<uint32_t> ordinals;
    const auto addWord = [&](uint32_t k, auto &&take) {
        const auto [begin, end] = listOf(k);
        if (!query.whole) {
            forEachPosting(wordLists_.data() + begin, wordLists_.data() + end, take);
            return;
        }
        // Without the records where the word never stands whole.
        const auto [notBegin, notEnd] = notWholeOf(k);
        const uint8_t *no = wordLists_.data() + notBegin;
        const uint8_t *noEnd = wordLists_.data() + notEnd;
        uint32_t skip = 0;
        bool haveSkip = no < noEnd;
        if (haveSkip)
            skip = leb128::read(no);
        forEachPosting(wordLists_.data() + begin, wordLists_.data() + end, [&](uint32_t ordinal) {
            if (haveSkip && skip == ordinal) {
                haveSkip = no < noEnd;
                if (haveSkip)
                    skip += leb128::read(no);
                return;
            }
            take(ordinal);
        });
    };
    // (A list holds at most as many records as bytes; a map costs a pass
    // over its words, sorting some ten steps a record.)
    size_t listBytes = 0;
    for (const uint32_t k : found)
        listBytes += listOf(k).second - listOf(k).first;
    const size_t mapWords = (ends_.size() + 63) / 64;
    if (found.size() == 1 || listBytes * 16 < mapWords) {
        ordinals.reserve(listBytes);
        for (const uint32_t k : found)
            addWord(k, [&](uint32_t ordinal) { ordinals.push_back(ordinal); });
        if (found.size() > 1) {
            std::sort(ordinals.begin(), ordinals.end());
            ordinals.erase(std::unique(ordinals.begin(), ordinals.end()), ordinals.end());
        }
    } else if (!found.empty()) {
        std::vector<uint64_t> bits(mapWords, 0);
        for (const uint32_t k : found)
            addWord(k, [&](uint32_t ordinal) { bits[ordinal / 64] |= uint64_t(1) << (ordinal % 64); });
        for (size_t w = 0; w < bits.size(); ++w) {
            for (uint64_t b = bits[w]; b; b &= b - 1)
                ordinals.push_back(uint32_t(w * 64 + size_t(std::countr_zero(b))));
        }
    }

    // The records that are not plain which hold the word where the runs
    // say, decided by REGEX.
    std::vector<uint32_t> special;
    const std::string &runWord = query.runWord;
    for (auto it = std::lower_bound(specialWords_.begin(), specialWords_.end(), std::make_pair(runWord, uint32_t(0)));
         it != specialWords_.end() && it->first.compare(0, runWord.size(), runWord) == 0; ++it) {
        if (!query.whole || it->first.size() == runWord.size())
            special.push_back(it->second);
    }
    std::sort(special.begin(), special.end());
    special.erase(std::unique(special.begin(), special.end()), special.end());
    const std::optional<std::vector<uint32_t>> matchedSpecial = specialMatches(special, patterns);
    if (!matchedSpecial)
        return std::nullopt;

    return exactMatches({&ordinals}, *matchedSpecial);
}

SearchIndex::Matches SearchIndex::exactMatches(const std::vector<const std::vector<uint32_t> *> &plain,
                                               const std::vector<uint32_t> &special) const
{
    Matches out;
    out.exact = true;
    size_t count = special.size();
    for (const std::vector<uint32_t> *part : plain)
        count += part->size();
    out.ids.reserve(count);
    // The lists follow each other in ordinal order, and so do the record ids.
    auto next = special.begin();
    for (const std::vector<uint32_t> *part : plain) {
        for (const uint32_t ordinal : *part) {
            for (; next != special.end() && *next < ordinal; ++next)
                out.ids.push_back(recordIdOf(*next));
            out.ids.push_back(recordIdOf(ordinal));
        }
    }
    for (; next != special.end(); ++next)
        out.ids.push_back(recordIdOf(*next));
    return out;
}
