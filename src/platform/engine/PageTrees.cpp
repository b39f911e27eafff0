#include "platform/engine/PageTrees.h"

#include "platform/engine/DatabaseHeader.h"
#include "platform/engine/RecordValues.h"
#include "platform/engine/VException.h"

#include <QtEndian>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr unsigned char kTableInterior = 5;
constexpr unsigned char kTableLeaf = 13;

[[noreturn]] void damaged(const QString &why)
{
    throw VException(QStringLiteral("the dictionary database is damaged (%1)").arg(why));
}

} // namespace

std::unique_ptr<const PageTrees> PageTrees::walkedAhead(const unsigned char *image, qsizetype size,
                                                        const DatabaseHeader &header, qint64 longestRecord)
{
    std::unique_ptr<PageTrees> trees(new PageTrees(image, longestRecord));
    if (size != header.imageSize()) {
        trees->sizeFault_ = VException(QStringLiteral("the dictionary database is damaged (its pages do not fill it)"));
        return trees;
    }
    trees->pageSize_ = header.pageSize;
    trees->usable_ = header.usableSize;
    trees->pages_ = header.pages;
    trees->taken_.assign(size_t(trees->pages_) + 1, false);
    try {
        trees->walk(1);
        trees->walkTables();
    } catch (const VException &) {
        // It stands as the fault of that tree.
    }
    return trees;
}

void PageTrees::walkTables()
{
    // The root page of a table is the fourth field of its record in the
    // schema ("type, name, tbl_name, rootpage, sql"); a root outside the
    // pages is page 0, which no tree has. A record that cannot be read in
    // place ends the walks (the opening refuses a schema whose trees were
    // not all walked).
    const std::vector<int> rootField{3};
    // (The schema's leaves are a member that the walks below add to.)
    const std::vector<uint32_t> schemaLeaves = leaves_.at(1);
    for (const uint32_t leaf : schemaLeaves) {
        for (uint32_t k = 0; k < cellCount(leaf); ++k) {
            const Cell record = cell(leaf, k);
            RecordValues::Value root;
            if (!record.payload || !RecordValues::values(record.payload, record.end, rootField, &root)
                || !RecordValues::isInteger(root.serialType))
                return;
            const int64_t page = RecordValues::integerOf(root);
            walk(page > 0 && page <= UINT32_MAX ? uint32_t(page) : 0);
        }
    }
}

void PageTrees::checkSchemaTree() const
{
    if (sizeFault_)
        throw *sizeFault_;
    if (!walks_.empty() && walks_.front().fault)
        throw *walks_.front().fault;
}

void PageTrees::checkTableTrees(const std::vector<uint32_t> &roots) const
{
    checkSchemaTree();
    for (size_t k = 0; k < roots.size(); ++k) {
        if (k + 1 >= walks_.size() || walks_[k + 1].root != roots[k])
            damaged(QStringLiteral("the tree of page %1 was not walked").arg(roots[k]));
        if (walks_[k + 1].fault)
            throw *walks_[k + 1].fault;
    }
    if (roots.size() + 1 != walks_.size())
        damaged(QStringLiteral("its schema names trees it does not hold"));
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
    return page == 1 ? DatabaseHeader::kSize : 0;
}

void PageTrees::walkOverflow(uint32_t next, qint64 bytes)
{
    // Each overflow page holds the link to the next one, then its part of
    // the record.
    for (; bytes > 0; bytes -= usable_ - 4)
        next = qFromBigEndian<quint32>(take(next));
}

void PageTrees::walk(uint32_t root)
{
    try {
        walkPages(root);
    } catch (const VException &fault) {
        walks_.push_back({root, fault});
        throw;
    }
    walks_.push_back({root, std::nullopt});
}

void PageTrees::walkPages(uint32_t root)
{
    // The limits on the records kept within a leaf page of a table.
    const uint32_t mostLocal = mostLocalBytes();
    const uint32_t leastLocal = (usable_ - 12) * 32 / 255 - 23;
    // The pages are walked right to left, so the leaves come in the
    // reverse order of their records.
    std::vector<uint32_t> leaves;
    struct Pending {
        uint32_t page;
        int level; // 1 for the root
        // The ids the page's subtree may hold, from least to most: those
        // within the keys of its parent that fall to it.
        int64_t least;
        int64_t most;
    };
    std::vector<Pending> pending{{root, 1, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()}};
    // Where the cells of a page lie: their first byte and the byte after.
    std::vector<std::pair<uint32_t, uint32_t>> extents;
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        const uint32_t number = next.page;
        const int level = next.level;
        const int64_t least = next.least;
        const int64_t most = next.most;
        if (level > kMostLevels)
            damaged(QStringLiteral("page %1 lies more than %2 pages below its root").arg(number).arg(kMostLevels));
        const unsigned char *page = take(number);
        const unsigned char *header = page + headerAt(number);
        const bool interior = header[0] == kTableInterior;
        if (!interior && header[0] != kTableLeaf)
            damaged(QStringLiteral("page %1 is not a page of a table").arg(number));
        const uint32_t cells = qFromBigEndian<quint16>(header + 3);
        // SQLite keeps no empty page below a root, and reads one as a
        // fault at the first statement that reaches it.
        if (interior && cells == 0)
            damaged(QStringLiteral("interior page %1 has no cells").arg(number));
        if (level > 1 && cells == 0)
            damaged(QStringLiteral("leaf page %1 has no cells").arg(number));
        const uint32_t pointersAt = headerAt(number) + (interior ? 12 : 8);
        const uint32_t cellsAt = pointersAt + 2 * cells;
        if (cellsAt > usable_)
            damaged(QStringLiteral("page %1 holds more cells than it can").arg(number));
        const unsigned char *end = page + usable_;
        extents.clear();
        // The page's ids (an interior page's keys, a leaf's record ids)
        // ascend strictly within [least, most], and an interior page's last
        // key lies below most, which leaves its last child ids of its own:
        // as SQLite writes a tree, and as a lookup by id, which descends
        // through the keys, needs it to find every record. Whether they do
        // is raised once the cells are known not to overlap (a cell told
        // twice is that fault).
        bool inOrder = true;
        int64_t previous = least; // the id of the cell before
        const auto nextId = [&](uint32_t k, int64_t id) {
            inOrder = inOrder && id >= least && id <= most && (k == 0 || id > previous);
            previous = id;
        };
        for (uint32_t k = 0; k < cells; ++k) {
            const uint32_t at = qFromBigEndian<quint16>(page + pointersAt + 2 * k);
            if (at < cellsAt || at >= usable_)
                damaged(QStringLiteral("a cell of page %1 lies outside it").arg(number));
            const unsigned char *cell = page + at;
            uint32_t size = 0;
            if (interior) {
                const unsigned char *p = cell + 4;
                uint64_t key = 0;
                if (at + 4 > usable_ || !RecordValues::readVarint(p, end, key))
                    damaged(QStringLiteral("a cell of page %1 lies outside it").arg(number));
                // The child holds the ids above the key before, up to its own.
                const int64_t childLeast = k == 0 || previous >= most ? least : previous + 1;
                nextId(k, int64_t(key));
                pending.push_back({qFromBigEndian<quint32>(cell), level + 1, childLeast, int64_t(key)});
                size = uint32_t(p - cell);
            } else {
                // A record's length as SQLite reads it: a varint of at
                // most eight bytes gives it as stored (SQLite never writes
                // a longer one for a record the engine reads).
                const unsigned char *p = cell;
                uint64_t length = 0;
                uint64_t id = 0;
                const bool lengthRead = RecordValues::readVarint(p, end, length);
                const int lengthBytes = int(p - cell);
                const unsigned char *idAt = p;
                if (!lengthRead || !RecordValues::readVarint(p, end, id))
                    damaged(QStringLiteral("a cell of page %1 lies outside it").arg(number));
                const int key = int(p - idAt);
                nextId(k, int64_t(id));
                if (length > uint64_t(longestRecord_) || lengthBytes > 8)
                    damaged(QStringLiteral("a record of page %1 is longer than %2 bytes").arg(number).arg(longestRecord_));
                // As SQLite splits a record between its cell and overflow pages.
                uint32_t local = uint32_t(length);
                if (length > mostLocal) {
                    const uint32_t surplus = leastLocal + (uint32_t(length) - leastLocal) % (usable_ - 4);
                    local = surplus <= mostLocal ? surplus : leastLocal;
                }
                size = uint32_t(lengthBytes + key) + local + (local < length ? 4 : 0);
                if (uint64_t(at) + size > usable_)
                    damaged(QStringLiteral("a cell of page %1 lies outside it").arg(number));
                if (!RecordValues::holdsItsValues(p, p + local, length))
                    damaged(QStringLiteral("a record of page %1 does not hold what its header says").arg(number));
                if (local < length)
                    walkOverflow(qFromBigEndian<quint32>(cell + size - 4), qint64(length - local));
                // (SQLite gives a cell at least four bytes.)
                size = std::max<uint32_t>(size, 4);
            }
            extents.emplace_back(at, at + size);
        }
        // Cells that lie within the cell area (checked above) and do not
        // overlap each other.
        std::sort(extents.begin(), extents.end());
        for (size_t k = 1; k < extents.size(); ++k) {
            if (extents[k].first < extents[k - 1].second)
                damaged(QStringLiteral("the cells of page %1 overlap").arg(number));
        }
        if (!inOrder || (interior && previous == most))
            damaged(QStringLiteral("the ids of page %1 are out of order").arg(number));
        // The last child holds the ids above the last key.
        if (interior)
            pending.push_back({qFromBigEndian<quint32>(header + 8), level + 1, previous + 1, most});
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
    return qFromBigEndian<quint16>(pageAt(leaf) + headerAt(leaf) + 3);
}

PageTrees::Cell PageTrees::cell(uint32_t leaf, uint32_t k) const
{
    // What the walk checked of the cell is read here without checks.
    const unsigned char *start = pageAt(leaf);
    const unsigned char *p = start + qFromBigEndian<quint16>(start + headerAt(leaf) + 8 + 2 * k);
    const unsigned char *end = start + usable_;
    uint64_t length = 0;
    uint64_t id = 0;
    RecordValues::readVarint(p, end, length);
    RecordValues::readVarint(p, end, id);
    Cell out;
    out.id = static_cast<long long>(id);
    if (length <= mostLocalBytes()) {
        out.payload = p;
        out.end = p + length;
    }
    return out;
}
