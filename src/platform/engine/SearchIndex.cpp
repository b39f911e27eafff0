#include "platform/engine/SearchIndex.h"

#include "platform/engine/SqliteExtensions.h"
#include "platform/engine/VException.h"

#include <sqlite3.h>

#include <algorithm>

namespace {

bool isAsciiPunctuation(char32_t c)
{
    return c > 0x20 && c < 0x7F && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
}

// The accented letters of the lookup's accent groups and their capitals.
bool isGroupLetter(char32_t c)
{
    static const std::u32string letters = U"áàâäãåéèêëíìîïóòôöõúùûüñßÿç"
                                          U"ÁÀÂÄÃÅÉÈÊËÍÌÎÏÓÒÔÖÕÚÙÛÜÑŸÇ";
    return letters.find(c) != std::u32string::npos;
}

// A character that REGEX takes literally and whose caseless partners all
// fold as it does: printable ASCII (the partners of "k" and "s" include
// the Kelvin sign and the long s, which fold to them), the accented letters
// of the groups (the Ångström sign folds to "a"), and kana and CJK
// ideographs, which have no case.
bool isFoldSafe(char32_t c)
{
    return (c >= 0x20 && c < 0x7F) || isGroupLetter(c) || (c >= 0x3040 && c <= 0x9FFF);
}

bool isQuantifier(char32_t c)
{
    return c == '*' || c == '+' || c == '?' || c == '{';
}

// The characters that begin or end a word for the lookups ("^", "$" and
// the classes "[ (?.,;]" and "[ )?.,;]"); the index keeps all of them, and
// the two ends of the text, as the one byte kWordMark.
constexpr char kWordMark = '\x02';

bool isWordBoundary(char32_t c)
{
    return c == ' ' || c == '(' || c == ')' || c == '?' || c == '.' || c == ',' || c == ';';
}

// The folded text with every word boundary as kWordMark, appended to out.
void appendIndexed(const char *text, int length, std::string &out)
{
    const size_t start = out.size();
    engine::foldForIndex(text, length, out);
    for (size_t k = start; k < out.size(); ++k) {
        if (isWordBoundary(char32_t(static_cast<unsigned char>(out[k]))))
            out[k] = kWordMark;
    }
}

void appendFolded(char32_t c, std::string &out)
{
    const QByteArray utf8 = QString::fromUcs4(&c, 1).toUtf8();
    appendIndexed(utf8.constData(), int(utf8.size()), out);
}

uint32_t varintSize(uint32_t v)
{
    uint32_t n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

uint32_t readVarint(const uint8_t *&p)
{
    uint32_t v = 0;
    int shift = 0;
    while (*p & 0x80) {
        v |= uint32_t(*p++ & 0x7F) << shift;
        shift += 7;
    }
    v |= uint32_t(*p++) << shift;
    return v;
}

[[noreturn]] void raise(sqlite3 *db)
{
    throw VException(QString::fromUtf8(sqlite3_errmsg(db)), sqlite3_extended_errcode(db));
}

} // namespace

std::optional<std::vector<std::string>> SearchIndex::literalRuns(const QString &pattern)
{
    const std::u32string p = pattern.toStdU32String();
    std::vector<std::string> runs;
    std::string run;
    auto endRun = [&] {
        if (!run.empty())
            runs.push_back(std::move(run));
        run.clear();
    };
    size_t i = 0;
    if (!p.empty() && p[0] == '^') {
        run += kWordMark;
        ++i;
    }
    while (i < p.size()) {
        const char32_t c = p[i];
        if (c == '\\') {
            if (i + 1 >= p.size() || !isAsciiPunctuation(p[i + 1]))
                return std::nullopt;
            appendFolded(p[i + 1], run);
            i += 2;
        } else if (c == '(') {
            // A group of alternatives made of plain characters: literal when
            // every alternative folds to the same text.
            if (i + 1 < p.size() && (p[i + 1] == '?' || p[i + 1] == '*'))
                return std::nullopt;
            std::vector<std::string> alternatives(1);
            bool safe = true;
            size_t j = i + 1;
            for (; j < p.size() && p[j] != ')'; ++j) {
                const char32_t a = p[j];
                if (a == '|') {
                    alternatives.emplace_back();
                } else if (a == '\\' || a == '(' || a == '[' || a == ']' || a == '{' || a == '}' || a == '.'
                           || a == '*' || a == '+' || a == '?' || a == '^' || a == '$') {
                    return std::nullopt;
                } else {
                    safe = safe && isFoldSafe(a);
                    appendFolded(a, alternatives.back());
                }
            }
            if (j >= p.size())
                return std::nullopt;
            for (const std::string &a : alternatives)
                safe = safe && !a.empty() && a == alternatives.front();
            if (safe)
                run += alternatives.front();
            else
                endRun();
            i = j + 1;
        } else if (c == '[') {
            // A class: one character of unknown folding, unless the class
            // holds only word boundaries, which the index keeps as one mark.
            size_t j = i + 1;
            bool negated = false;
            if (j < p.size() && p[j] == '^') {
                negated = true;
                ++j;
            }
            const size_t first = j;
            bool boundaries = !negated;
            if (j < p.size() && p[j] == ']') {
                boundaries = false;
                ++j;
            }
            for (; j < p.size() && p[j] != ']'; ++j) {
                if (p[j] == '\\' || p[j] == '[')
                    return std::nullopt;
                boundaries = boundaries && isWordBoundary(p[j]);
            }
            if (j >= p.size())
                return std::nullopt;
            if (boundaries && j > first)
                run += kWordMark;
            else
                endRun();
            i = j + 1;
        } else if (c == '.') {
            endRun();
            ++i;
        } else if (c == '$') {
            // The end of the text (REGEX's "$" does not match before a
            // final line break).
            if (i + 1 != p.size())
                return std::nullopt;
            run += kWordMark;
            ++i;
        } else if (c == '|' || c == ')' || c == ']' || c == '{' || c == '}' || isQuantifier(c) || c == '^') {
            return std::nullopt;
        } else {
            if (isFoldSafe(c))
                appendFolded(c, run);
            else
                endRun();
            ++i;
        }
        if (i < p.size() && isQuantifier(p[i]))
            return std::nullopt;
    }
    endRun();
    return runs;
}

// Calls key(bucket) for every three-byte sequence of text[start, end) and
// for every two-byte one that begins with the mark (as the pair and
// kPairEnd, a byte that UTF-8 never holds): the word starts.
template<typename Key>
void SearchIndex::forEachKey(const std::string &text, size_t start, size_t end, Key &&key)
{
    const auto *f = reinterpret_cast<const unsigned char *>(text.data());
    for (size_t k = start; k + 2 <= end; ++k) {
        if (f[k] == kWordMark)
            key(bucketOf(f[k], f[k + 1], kPairEnd));
        if (k + 3 <= end)
            key(bucketOf(f[k], f[k + 1], f[k + 2]));
    }
}

std::shared_ptr<const SearchIndex> SearchIndex::build(sqlite3 *db, const QString &table, const QString &column,
                                                      const std::atomic<bool> *stop)
{
    auto checkStop = [stop] {
        if (stop && stop->load(std::memory_order_relaxed))
            throw VException(QStringLiteral("stopped"));
    };
    auto index = std::make_shared<SearchIndex>();
    const QByteArray sql = QStringLiteral("SELECT RecID, [%1] FROM [%2] ORDER BY RecID").arg(column, table).toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        raise(db);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> owner(stmt, sqlite3_finalize);

    // First pass: fold every text once and count the postings of each
    // bucket (a record counts once per bucket).
    std::string folded;
    std::vector<uint32_t> ends;
    const size_t buckets = size_t(1) << kBucketBits;
    std::vector<uint32_t> counts(buckets + 1, 0);
    std::vector<uint32_t> last(buckets, UINT32_MAX);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto ordinal = uint32_t(index->recordIds_.size());
        if ((ordinal & 0xFFF) == 0)
            checkStop();
        index->recordIds_.push_back(sqlite3_column_int64(stmt, 0));
        const size_t start = folded.size();
        // The text between two marks for its ends, so that "^" and "$"
        // are in the index like the word boundaries.
        folded += kWordMark;
        if (sqlite3_column_type(stmt, 1) != SQLITE_NULL) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1));
            appendIndexed(text, sqlite3_column_bytes(stmt, 1), folded);
        }
        folded += kWordMark;
        if (folded.size() > UINT32_MAX)
            throw VException(QStringLiteral("the search index is too large"));
        ends.push_back(uint32_t(folded.size()));
        forEachKey(folded, start, folded.size(), [&](uint32_t b) {
            if (last[b] != ordinal) {
                counts[b] += varintSize(last[b] == UINT32_MAX ? ordinal : ordinal - last[b]);
                last[b] = ordinal;
            }
        });
    }
    if (rc != SQLITE_DONE)
        raise(db);

    index->offsets_.assign(buckets + 1, 0);
    uint64_t total = 0;
    for (size_t b = 0; b < buckets; ++b) {
        index->offsets_[b] = uint32_t(total);
        total += counts[b];
        if (total > UINT32_MAX)
            throw VException(QStringLiteral("the search index is too large"));
    }
    index->offsets_[buckets] = uint32_t(total);
    index->postings_.resize(total);

    // Second pass over the folded texts: fill the buckets in record order,
    // so that each bucket's list comes out sorted.
    std::vector<uint32_t> fill(index->offsets_.begin(), index->offsets_.end() - 1);
    std::fill(last.begin(), last.end(), UINT32_MAX);
    size_t start = 0;
    for (uint32_t ordinal = 0; ordinal < ends.size(); ++ordinal) {
        if ((ordinal & 0xFFF) == 0)
            checkStop();
        const size_t end = ends[ordinal];
        forEachKey(folded, start, end, [&](uint32_t b) {
            if (last[b] != ordinal) {
                uint32_t delta = last[b] == UINT32_MAX ? ordinal : ordinal - last[b];
                last[b] = ordinal;
                while (delta >= 0x80) {
                    index->postings_[fill[b]++] = uint8_t(0x80 | (delta & 0x7F));
                    delta >>= 7;
                }
                index->postings_[fill[b]++] = uint8_t(delta);
            }
        });
        start = end;
    }
    index->recordIds_.shrink_to_fit();
    return index;
}

std::optional<SearchIndex::RecordIds> SearchIndex::candidates(const std::vector<std::string> &runs) const
{
    std::vector<uint32_t> keys;
    for (const std::string &run : runs) {
        const auto *r = reinterpret_cast<const unsigned char *>(run.data());
        if (run.size() == 2 && r[0] == kWordMark)
            keys.push_back(bucketOf(r[0], r[1], kPairEnd));
        for (size_t k = 0; k + 3 <= run.size(); ++k)
            keys.push_back(bucketOf(r[k], r[k + 1], r[k + 2]));
    }
    if (keys.empty())
        return std::nullopt;
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    auto sizeOf = [&](uint32_t b) { return offsets_[b + 1] - offsets_[b]; };
    std::sort(keys.begin(), keys.end(), [&](uint32_t a, uint32_t b) { return sizeOf(a) < sizeOf(b); });

    std::vector<uint32_t> result = decode(keys[0]);
    for (size_t k = 1; k < keys.size() && !result.empty(); ++k) {
        const uint8_t *p = postings_.data() + offsets_[keys[k]];
        const uint8_t *end = postings_.data() + offsets_[keys[k] + 1];
        uint32_t current = 0;
        bool have = p < end;
        if (have)
            current = readVarint(p);
        size_t kept = 0;
        for (const uint32_t ordinal : result) {
            while (have && current < ordinal) {
                have = p < end;
                if (have)
                    current += readVarint(p);
            }
            if (!have)
                break;
            if (current == ordinal)
                result[kept++] = ordinal;
        }
        result.resize(kept);
    }
    RecordIds ids;
    ids.reserve(result.size());
    for (const uint32_t ordinal : result)
        ids.push_back(recordIds_[ordinal]);
    return ids;
}

std::vector<uint32_t> SearchIndex::decode(uint32_t bucket) const
{
    std::vector<uint32_t> out;
    const uint8_t *p = postings_.data() + offsets_[bucket];
    const uint8_t *end = postings_.data() + offsets_[bucket + 1];
    uint32_t current = 0;
    while (p < end) {
        current += readVarint(p);
        out.push_back(current);
    }
    return out;
}

size_t SearchIndex::memoryBytes() const
{
    return recordIds_.capacity() * sizeof(long long) + offsets_.capacity() * sizeof(uint32_t)
        + postings_.capacity();
}
