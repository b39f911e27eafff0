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

} // namespace testsupport
