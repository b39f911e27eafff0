#include "DamagedImage.h"

#include "CraftedImage.h"
#include "platform/engine/VDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <utility>
#include <vector>

namespace testsupport {

namespace {

// A number as an SQLite varint: seven bits a byte, high group first, and a
// ninth byte of eight bits for a number above 56 bits (a negative id).
QByteArray varintOf(quint64 value)
{
    if (value >> 56) {
        QByteArray bytes(9, char(value & 0xFF));
        value >>= 8;
        for (int i = 7; i >= 0; --i, value >>= 7)
            bytes[i] = char(0x80 | (value & 0x7F));
        return bytes;
    }
    QByteArray bytes(1, char(value & 0x7F));
    while (value >>= 7)
        bytes.prepend(char(0x80 | (value & 0x7F)));
    return bytes;
}

// The pages of an image as the file format of SQLite 3 lays them out.
class Pages {
public:
    explicit Pages(QByteArray &image) : image_(image)
    {
        const uint32_t stored = get(16, 2);
        pageSize = stored == 1 ? 65536 : stored;
        usable = pageSize - bytes(20)[0];
    }

    unsigned char *bytes(qsizetype offset) { return reinterpret_cast<unsigned char *>(image_.data()) + offset; }
    uint32_t get(qsizetype offset, int length)
    {
        uint32_t value = 0;
        for (int i = 0; i < length; ++i)
            value = value << 8 | bytes(offset)[i];
        return value;
    }
    void put(qsizetype offset, uint32_t value, int length)
    {
        for (int i = length - 1; i >= 0; --i, value >>= 8)
            bytes(offset)[i] = static_cast<unsigned char>(value & 0xFF);
    }
    // The varint at offset, and its length in bytes.
    std::pair<quint64, int> varint(qsizetype offset)
    {
        quint64 value = 0;
        for (int n = 0; n < 9; ++n) {
            const unsigned char b = bytes(offset)[n];
            if (n == 8)
                return {value << 8 | b, 9};
            value = value << 7 | (b & 0x7F);
            if (b < 0x80)
                return {value, n + 1};
        }
        return {value, 9};
    }
    // Where the page's b-tree header is (after the database header on page 1).
    qsizetype header(uint32_t page) const { return qsizetype(page - 1) * pageSize + (page == 1 ? 100 : 0); }
    uint32_t pageOf(qsizetype offset) const { return uint32_t(offset / pageSize) + 1; }

    // The cells of the records of the tree, in order: where they are in
    // the image.
    std::vector<qsizetype> leafCells(uint32_t page)
    {
        std::vector<qsizetype> cells;
        const qsizetype start = qsizetype(page - 1) * pageSize;
        const qsizetype h = header(page);
        const bool interior = bytes(h)[0] == 5;
        const qsizetype pointers = h + (interior ? 12 : 8);
        for (uint32_t k = 0; k < get(h + 3, 2); ++k) {
            const qsizetype cell = start + get(pointers + 2 * k, 2);
            if (interior) {
                for (qsizetype c : leafCells(get(cell, 4)))
                    cells.push_back(c);
            } else {
                cells.push_back(cell);
            }
        }
        if (interior) {
            for (qsizetype c : leafCells(get(h + 8, 4)))
                cells.push_back(c);
        }
        return cells;
    }

    // How many bytes of a record of length bytes its cell keeps (the rest
    // is in overflow pages).
    uint32_t localBytes(uint32_t length) const
    {
        const uint32_t most = usable - 35;
        const uint32_t least = (usable - 12) * 32 / 255 - 23;
        if (length <= most)
            return length;
        const uint32_t surplus = least + (length - least) % (usable - 4);
        return surplus <= most ? surplus : least;
    }

    // Gives the record whose cell lies at offset (on a leaf page) the id,
    // laying the cells of its page anew from the page's end, in their
    // order; false when they no longer fit.
    bool setId(qsizetype offset, qint64 id)
    {
        const uint32_t page = pageOf(offset);
        const qsizetype start = qsizetype(page - 1) * pageSize;
        const qsizetype h = header(page);
        const uint32_t count = get(h + 3, 2);
        const qsizetype pointers = h + 8;
        std::vector<QByteArray> cells;
        for (uint32_t k = 0; k < count; ++k) {
            const qsizetype cell = start + get(pointers + 2 * k, 2);
            const auto [length, lengthBytes] = varint(cell);
            const int idBytes = varint(cell + lengthBytes).second;
            const uint32_t local = localBytes(uint32_t(length));
            const qsizetype rest = local + (local < length ? 4 : 0);
            const auto *at = reinterpret_cast<const char *>(bytes(cell));
            QByteArray bytesOfCell(at, lengthBytes);
            bytesOfCell += cell == offset ? varintOf(quint64(id)) : QByteArray(at + lengthBytes, idBytes);
            bytesOfCell += QByteArray(at + lengthBytes + idBytes, rest);
            cells.push_back(bytesOfCell);
        }
        const qsizetype free = pointers + 2 * count;
        std::memset(bytes(free), 0, size_t(start + usable - free));
        qsizetype top = start + usable;
        for (uint32_t k = 0; k < count; ++k) {
            top -= cells[k].size();
            if (top < free)
                return false;
            std::memcpy(bytes(top), cells[k].constData(), size_t(cells[k].size()));
            put(pointers + 2 * k, uint32_t(top - start), 2);
        }
        put(h + 1, 0, 2);                         // no free blocks
        put(h + 5, uint32_t(top - start), 2);     // where the cells begin
        bytes(h + 7)[0] = 0;                      // no fragments
        return true;
    }

    uint32_t pageSize = 0;
    uint32_t usable = 0;

private:
    QByteArray &image_;
};

// The root page of the table's tree, as the image's schema records it.
uint32_t rootOf(const QByteArray &image, const QString &table)
{
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    auto *copy = static_cast<unsigned char *>(sqlite3_malloc64(sqlite3_uint64(image.size())));
    std::memcpy(copy, image.constData(), size_t(image.size()));
    sqlite3_deserialize(db, "main", copy, image.size(), image.size(),
                        SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    sqlite3_stmt *stmt = nullptr;
    uint32_t root = 0;
    if (sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            root = uint32_t(sqlite3_column_int64(stmt, 0));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    if (root == 0)
        ADD_FAILURE() << "no table " << table.toStdString();
    return root;
}

QStringList withRecords(QStringList statements, const QString &insert, int records, qint64 length)
{
    for (int r = 0; r < records; ++r)
        statements << insert.arg(length);
    return statements;
}

// The length of the record of the image's table whose text is text bytes
// long; perPage is what an overflow page holds.
qint64 recordLength(const DamagedImage &d, qint64 text, uint32_t *perPage)
{
    QByteArray trial = craftedImage(withRecords(d.schema, d.insert, 1, text));
    Pages pages(trial);
    *perPage = pages.usable - 4;
    return qint64(pages.varint(pages.leafCells(rootOf(trial, d.table)).front()).first);
}

// How long a record of the image's table is, about: fixed bytes, and
// perText more for each byte of the text (which columns computed from it
// may store again).
std::pair<qint64, qint64> recordLengths(const DamagedImage &d, uint32_t *perPage)
{
    const qint64 perText = (recordLength(d, 200, perPage) - recordLength(d, 100, perPage)) / 100;
    return {recordLength(d, 100, perPage) - 100 * perText, perText};
}

// The length of the text whose record is about recordLength bytes long.
qint64 textFor(const DamagedImage &d, qint64 recordLength)
{
    uint32_t perPage = 0;
    const auto [fixed, perText] = recordLengths(d, &perPage);
    return (recordLength - fixed) / perText;
}

} // namespace

QByteArray DamagedImage::recordsSharingOneChain(int records, qint64 longestRecord) const
{
    // Records whose lengths take as many bytes in their cells (two below
    // 16 KiB, three below 2 MiB) and differ by a whole number of overflow
    // pages keep the same number of bytes in their cells: the short
    // records' cells can then take the long one's length, bytes and first
    // overflow page in place. A short record has an overflow page of its
    // own too.
    uint32_t perPage = 0;
    const auto [fixed, perText] = recordLengths(*this, &perPage);
    const qint64 shortest = longestRecord >= 65536 ? 16500 : perPage + 200;
    const qint64 shortText = (shortest - fixed + perText - 1) / perText;
    const auto shortLength = quint64(recordLength(*this, shortText, &perPage));
    const qint64 pagesMore = (longestRecord - qint64(shortLength)) / (perText * perPage);

    QByteArray image = craftedImage(withRecords(schema, insert, records, shortText)
                                    << insert.arg(shortText + pagesMore * perPage));
    Pages pages(image);
    const std::vector<qsizetype> cells = pages.leafCells(rootOf(image, table));
    const qsizetype longCell = cells.back();
    const auto [longLength, lengthBytes] = pages.varint(longCell);
    const uint32_t local = pages.localBytes(uint32_t(longLength));
    if (pagesMore < 1 || pages.localBytes(uint32_t(shortLength)) != local
        || longLength != shortLength + quint64(pagesMore * perText) * perPage) {
        ADD_FAILURE() << "the records' cells differ";
        return {};
    }
    const qsizetype longRest = longCell + lengthBytes + pages.varint(longCell + lengthBytes).second;
    for (size_t k = 0; k + 1 < cells.size(); ++k) {
        const qsizetype cell = cells[k];
        if (pages.varint(cell) != std::make_pair(shortLength, lengthBytes)) {
            ADD_FAILURE() << "the records' cells differ";
            return {};
        }
        std::memcpy(pages.bytes(cell), pages.bytes(longCell), size_t(lengthBytes));
        const qsizetype rest = cell + lengthBytes + pages.varint(cell + lengthBytes).second;
        // The record's bytes in the cell, and the first overflow page.
        std::memmove(pages.bytes(rest), pages.bytes(longRest), local + 4);
    }
    return image;
}

QByteArray DamagedImage::cellsOverlapping() const
{
    // Records of 3,000 bytes: one in each leaf page.
    QByteArray image = craftedImage(withRecords(schema, insert, 3, textFor(*this, 3000)));
    Pages pages(image);
    const qsizetype cell = pages.leafCells(rootOf(image, table)).front();
    const qsizetype header = pages.header(pages.pageOf(cell));
    const qsizetype pageStart = qsizetype(pages.pageOf(cell) - 1) * pages.pageSize;
    if (pages.bytes(header)[0] != 13 || pages.get(header + 3, 2) != 1) {
        ADD_FAILURE() << "a leaf page of one record expected";
        return {};
    }
    // As many cells as the pointers before the cell's bytes can tell, all
    // of them the record's.
    const uint32_t contentAt = pages.get(header + 5, 2);
    const qsizetype pointers = header + 8;
    const uint32_t count = uint32_t((pageStart + contentAt - pointers) / 2);
    const uint32_t first = pages.get(pointers, 2);
    pages.put(header + 3, count, 2);
    for (uint32_t k = 1; k < count; ++k)
        pages.put(pointers + 2 * k, first, 2);
    return image;
}

QByteArray DamagedImage::treeLeadingIntoItself() const
{
    // Records of 1,000 bytes: four in each leaf page, under a root of its
    // own.
    QByteArray image = craftedImage(withRecords(schema, insert, 20, textFor(*this, 1000)));
    Pages pages(image);
    const uint32_t root = rootOf(image, table);
    const qsizetype header = pages.header(root);
    if (pages.bytes(header)[0] != 5) {
        ADD_FAILURE() << "an interior root page expected";
        return {};
    }
    pages.put(header + 8, root, 4);
    return image;
}

namespace {

// Writes a page of a table's tree (not page 1) of one cell.
void writePage(Pages &pages, uint32_t page, bool interior, const QByteArray &cell, uint32_t lastChild = 0)
{
    const qsizetype start = qsizetype(page - 1) * pages.pageSize;
    std::memset(pages.bytes(start), 0, pages.pageSize);
    const uint32_t cellAt = pages.usable - uint32_t(cell.size());
    pages.bytes(start)[0] = interior ? 5 : 13;
    pages.put(start + 3, 1, 2);      // cells
    pages.put(start + 5, cellAt, 2); // where the cells begin
    if (interior)
        pages.put(start + 8, lastChild, 4);
    pages.put(start + (interior ? 12 : 8), cellAt, 2);
    std::memcpy(pages.bytes(start + cellAt), cell.constData(), size_t(cell.size()));
}

} // namespace

QByteArray DamagedImage::treeOfLevels(int levels) const
{
    QByteArray image = craftedImage(QStringList(QStringLiteral("PRAGMA page_size = 512"))
                                    << withRecords(schema, insert, 1, 10));
    Pages pages(image);
    const uint32_t root = rootOf(image, table);
    const qsizetype header = pages.header(root);
    if (levels < 2 || pages.bytes(header)[0] != 13 || pages.get(header + 3, 2) != 1) {
        ADD_FAILURE() << "a root leaf of one record expected";
        return {};
    }
    const qsizetype cell = qsizetype(root - 1) * pages.pageSize + pages.get(header + 8, 2);
    const auto [length, lengthBytes] = pages.varint(cell);
    const int idBytes = pages.varint(cell + lengthBytes).second;
    const QByteArray lengthField = image.mid(cell, lengthBytes);
    const QByteArray payload = image.mid(cell + lengthBytes + idBytes, qsizetype(length));

    // The interior pages: the root, then pages added after the image's
    // last; the leaves after them.
    const uint32_t firstAdded = pages.get(28, 4) + 1;
    std::vector<uint32_t> interior{root};
    for (int k = 1; k < levels - 1; ++k)
        interior.push_back(firstAdded + uint32_t(k - 1));
    const uint32_t firstLeaf = firstAdded + uint32_t(levels - 2);
    const uint32_t total = firstLeaf + uint32_t(levels) - 1;
    image.resize(qsizetype(total) * pages.pageSize);
    pages.put(28, total, 4);
    for (int k = 0; k < levels; ++k)
        writePage(pages, firstLeaf + uint32_t(k), false, lengthField + varintOf(quint64(k + 1)) + payload);
    for (int k = 0; k < levels - 1; ++k) {
        QByteArray child(4, '\0');
        const uint32_t leaf = firstLeaf + uint32_t(k);
        for (int i = 0; i < 4; ++i)
            child[i] = char(leaf >> (8 * (3 - i)));
        const uint32_t last = k + 1 < levels - 1 ? interior[size_t(k) + 1] : firstLeaf + uint32_t(levels) - 1;
        writePage(pages, interior[size_t(k)], true, child + varintOf(quint64(k + 1)), last);
    }
    return image;
}

QByteArray DamagedImage::changed(Change change) const
{
    QByteArray image = craftedImage(withRecords(schema, insert, 20, textFor(*this, 1000)));
    Pages pages(image);
    const uint32_t root = rootOf(image, table);
    const qsizetype rootHeader = pages.header(root);
    const std::vector<qsizetype> cells = pages.leafCells(root);
    const uint32_t leaf = pages.pageOf(cells.front());
    const qsizetype leafHeader = pages.header(leaf);
    if (pages.bytes(rootHeader)[0] != 5 || pages.get(leafHeader + 3, 2) < 2) {
        ADD_FAILURE() << "an interior root over leaves of several records expected";
        return {};
    }
    const qsizetype pointers = leafHeader + 8;
    const auto setId = [&](qsizetype cell, qint64 id) {
        if (!pages.setId(cell, id))
            ADD_FAILURE() << "the cells no longer fit their page";
    };
    switch (change) {
    case Change::RootLeadsOutsideTheImage:
        pages.put(rootHeader + 8, pages.get(28, 4) + 1, 4);
        break;
    case Change::LeafIsNoPageOfATable:
        pages.bytes(leafHeader)[0] = 10; // a leaf of an index
        break;
    case Change::LeafTellsMoreCellsThanItHolds:
        pages.put(leafHeader + 3, 0xFFFF, 2);
        break;
    case Change::RootHasNoCells:
        pages.put(rootHeader + 3, 0, 2);
        break;
    case Change::LeafHasNoCells:
        pages.put(leafHeader + 3, 0, 2); // (its cells stay where they were)
        break;
    case Change::LastIdOfTheLastLeafMinusFive:
        setId(cells.back(), -5);
        break;
    case Change::SecondIdOfTheFirstLeafTwoToThe40:
        setId(cells[1], qint64(1) << 40);
        break;
    case Change::CellToldTwice:
        pages.put(pointers + 2, pages.get(pointers, 2), 2);
        break;
    case Change::CellMovedThreeBytesIntoItself:
        pages.put(pointers, pages.get(pointers, 2) + 3, 2);
        break;
    case Change::RecordHeaderTakesAByteMore: {
        const qsizetype cell = cells.front();
        const int lengthBytes = pages.varint(cell).second;
        const qsizetype payload = cell + lengthBytes + pages.varint(cell + lengthBytes).second;
        ++pages.bytes(payload)[0]; // (a header of fewer than 128 bytes)
        break;
    }
    }
    return image;
}

} // namespace testsupport
