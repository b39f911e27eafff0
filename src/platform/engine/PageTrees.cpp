#include "platform/engine/PageTrees.h"

#include "platform/engine/RecordValues.h"
#include "platform/engine/VException.h"

#include <algorithm>
#include <cstring>

namespace {

// The database header at the start of page 1 (the file format of SQLite 3).
constexpr qsizetype kHeaderSize = 100;
constexpr unsigned char kTableInterior = 5;
constexpr unsigned char kTableLeaf = 13;

uint32_t bigEndian(const unsigned char *p, int length)
{
    uint32_t value = 0;
    for (int i = 0; i < length; ++i)
        value = value << 8 | p[i];
    return value;
}

[[noreturn]] void damaged(const QString &why)
{
    throw VException(QStringLiteral("the dictionary database is damaged (%1)").arg(why));
}

// The length of the varint at p, at most 9 bytes, none of them at or past
// end; 0 when it does not end before end.
int varintLength(const unsigned char *p, const unsigned char *end)
{
    for (int n = 0; n < 9; ++n) {
        if (p + n >= end)
            return 0;
        if (p[n] < 0x80 || n == 8)
            return n + 1;
    }
    return 0;
}

// A record's length as SQLite reads it from a cell: at most nine groups of
// 7 bits, kept in 32 bits.
uint32_t payloadLength(const unsigned char *p, int length)
{
    uint32_t value = p[0] & 0x7F;
    for (int n = 1; n < length; ++n)
        value = value << 7 | (p[n] & 0x7F);
    return value;
}

} // namespace

PageTrees::PageTrees(const unsigned char *image, qsizetype size, qint64 longestRecord)
    : image_(image), longestRecord_(longestRecord)
{
    try {
        readHeader(size);
    } catch (const VException &fault) {
        headerFault_ = fault;
        pages_ = 0;
    }
}

void PageTrees::readHeader(qsizetype size)
{
    const unsigned char *image = image_;
    static constexpr char kMagic[] = "SQLite format 3";
    if (size < kHeaderSize || std::memcmp(image, kMagic, sizeof kMagic) != 0)
        throw VException(QStringLiteral("the file is not a dictionary database"));
    const uint32_t stored = bigEndian(image + 16, 2);
    pageSize_ = stored == 1 ? 65536 : stored;
    if (pageSize_ < 512 || pageSize_ > 65536 || (pageSize_ & (pageSize_ - 1)) != 0 || size % pageSize_ != 0
        || size / pageSize_ > qsizetype(UINT32_MAX))
        damaged(QStringLiteral("its pages do not fill it"));
    usable_ = pageSize_ - image[20];
    if (usable_ < 480)
        damaged(QStringLiteral("its pages keep too little room"));
    // The largest root page, set only where pointer-map pages are kept.
    if (bigEndian(image + 52, 4) != 0)
        throw VException(QStringLiteral("the file is not a dictionary database (it keeps pointer-map pages)"));
    pages_ = uint32_t(size / pageSize_);
    taken_.assign(size_t(pages_) + 1, false);
}

const unsigned char *PageTrees::take(uint32_t page)
{
    if (page == 0 || page > pages_)
        damaged(QStringLiteral("page %1 lies outside it").arg(page));
    if (taken_[page])
        damaged(QStringLiteral("page %1 is used twice").arg(page));
    taken_[page] = true;
    return pageAt(page);
}

uint32_t PageTrees::headerAt(uint32_t page)
{
    return page == 1 ? kHeaderSize : 0;
}

void PageTrees::walkOverflow(uint32_t next, qint64 bytes)
{
    // Each overflow page holds the link to the next one, then its part of
    // the record.
    for (; bytes > 0; bytes -= usable_ - 4)
        next = bigEndian(take(next), 4);
}

std::unique_ptr<PageTrees> PageTrees::walkedAhead(const unsigned char *image, qsizetype size, qint64 longestRecord)
{
    auto trees = std::make_unique<PageTrees>(image, size, longestRecord);
    // The root page of a table is the fourth field of its record in the
    // schema ("type, name, tbl_name, rootpage, sql"); a root outside the
    // pages is page 0, which no tree has.
    const std::vector<int> rootField{3};
    const auto walkTables = [&] {
        for (const uint32_t leaf : *trees->leavesOf(1)) {
            for (uint32_t k = 0; k < trees->cellCount(leaf); ++k) {
                const Cell record = trees->cell(leaf, k);
                RecordValues::Value root;
                if (!record.payload || !RecordValues::values(record.payload, record.end, rootField, &root)
                    || !RecordValues::isInteger(root.serialType))
                    return;
                const int64_t page = RecordValues::integerOf(root);
                trees->walk(page > 0 && page <= UINT32_MAX ? uint32_t(page) : 0);
            }
        }
    };
    try {
        trees->walk(1);
        walkTables();
    } catch (const VException &) {
        // Raised again when the opening asks for that tree.
    }
    trees->asked_ = 0;
    return trees;
}

void PageTrees::walk(uint32_t root)
{
    if (headerFault_)
        throw *headerFault_;
    if (asked_ < walks_.size()) {
        const Walk &ahead = walks_[asked_];
        if (ahead.root == root) {
            ++asked_;
            if (ahead.fault)
                throw *ahead.fault;
            return;
        }
        // Asked for in another order than walked ahead: the walks asked
        // for so far are made again, and the others dropped.
        std::vector<uint32_t> asked;
        for (size_t k = 0; k < asked_; ++k)
            asked.push_back(walks_[k].root);
        walks_.clear();
        asked_ = 0;
        leaves_.clear();
        taken_.assign(taken_.size(), false);
        for (const uint32_t again : asked)
            walkNow(again);
    }
    walkNow(root);
}

void PageTrees::walkNow(uint32_t root)
{
    try {
        walkPages(root);
    } catch (const VException &fault) {
        walks_.push_back({root, fault});
        asked_ = walks_.size();
        throw;
    }
    walks_.push_back({root, std::nullopt});
    asked_ = walks_.size();
}

void PageTrees::walkPages(uint32_t root)
{
    // The limits on the records kept within a leaf page of a table.
    const uint32_t mostLocal = mostLocalBytes();
    const uint32_t leastLocal = (usable_ - 12) * 32 / 255 - 23;
    // The pages are walked right to left, so the leaves come in the
    // reverse order of their records.
    std::vector<uint32_t> leaves;
    std::vector<uint32_t> pending{root};
    while (!pending.empty()) {
        const uint32_t number = pending.back();
        pending.pop_back();
        const unsigned char *page = take(number);
        const unsigned char *header = page + headerAt(number);
        const bool interior = header[0] == kTableInterior;
        if (!interior && header[0] != kTableLeaf)
            damaged(QStringLiteral("page %1 is not a page of a table").arg(number));
        const uint32_t cells = bigEndian(header + 3, 2);
        const uint32_t pointersAt = headerAt(number) + (interior ? 12 : 8);
        const uint32_t cellsAt = pointersAt + 2 * cells;
        if (cellsAt > usable_)
            damaged(QStringLiteral("page %1 holds more cells than it can").arg(number));
        const unsigned char *end = page + usable_;
        uint64_t used = 0;
        for (uint32_t k = 0; k < cells; ++k) {
            const uint32_t at = bigEndian(page + pointersAt + 2 * k, 2);
            if (at < cellsAt || at >= usable_)
                damaged(QStringLiteral("a cell of page %1 lies outside it").arg(number));
            const unsigned char *cell = page + at;
            uint32_t size = 0;
            if (interior) {
                const int key = at + 4 <= usable_ ? varintLength(cell + 4, end) : 0;
                if (key == 0)
                    damaged(QStringLiteral("a cell of page %1 lies outside it").arg(number));
                pending.push_back(bigEndian(cell, 4));
                size = 4 + uint32_t(key);
            } else {
                const int lengthBytes = varintLength(cell, end);
                const int key = lengthBytes ? varintLength(cell + lengthBytes, end) : 0;
                if (key == 0)
                    damaged(QStringLiteral("a cell of page %1 lies outside it").arg(number));
                const uint32_t length = payloadLength(cell, lengthBytes);
                if (length > longestRecord_)
                    damaged(QStringLiteral("a record of page %1 is longer than %2 bytes").arg(number).arg(longestRecord_));
                // As SQLite splits a record between its cell and overflow pages.
                uint32_t local = length;
                if (length > mostLocal) {
                    const uint32_t surplus = leastLocal + (length - leastLocal) % (usable_ - 4);
                    local = surplus <= mostLocal ? surplus : leastLocal;
                }
                size = uint32_t(lengthBytes + key) + local + (local < length ? 4 : 0);
                if (uint64_t(at) + size > usable_)
                    damaged(QStringLiteral("a cell of page %1 lies outside it").arg(number));
                if (local < length)
                    walkOverflow(bigEndian(cell + size - 4, 4), qint64(length - local));
                size = std::max<uint32_t>(size, 4);
            }
            used += size;
        }
        if (used > usable_ - cellsAt)
            damaged(QStringLiteral("the cells of page %1 overlap").arg(number));
        if (interior)
            pending.push_back(bigEndian(header + 8, 4));
        else
            leaves.push_back(number);
    }
    std::reverse(leaves.begin(), leaves.end());
    leaves_[root] = std::move(leaves);
}

const std::vector<uint32_t> *PageTrees::leavesOf(uint32_t root) const
{
    const auto found = leaves_.find(root);
    return found == leaves_.end() ? nullptr : &found->second;
}

uint32_t PageTrees::cellCount(uint32_t leaf) const
{
    return bigEndian(pageAt(leaf) + headerAt(leaf) + 3, 2);
}

PageTrees::Cell PageTrees::cell(uint32_t leaf, uint32_t k) const
{
    // What the walk checked of the cell is read here without checks.
    const unsigned char *start = pageAt(leaf);
    const unsigned char *at = start + bigEndian(start + headerAt(leaf) + 8 + 2 * k, 2);
    const unsigned char *end = start + usable_;
    const int lengthBytes = varintLength(at, end);
    const uint32_t length = payloadLength(at, lengthBytes);
    const unsigned char *payload = at + lengthBytes;
    uint64_t id = 0;
    RecordValues::readVarint(payload, end, id);
    Cell out;
    out.id = static_cast<long long>(id);
    if (length <= mostLocalBytes()) {
        out.payload = payload;
        out.end = out.payload + length;
    }
    return out;
}
