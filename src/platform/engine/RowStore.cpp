/*
 * Builds a read-only store from a statement whose first column is the record id and whose other
 * columns are values, then serves those values by id. offsets_ maps each id to one of two places.
 * The first is the record's payload in an ImageRecords image, used when its fields match the
 * statement's values exactly. The second is a tagged copy in values_. appendRow decodes either
 * form into CursorValues whose texts point into the store or the image, and prefetch touches the
 * same places ahead of a batch of reads.
 */
#include "platform/engine/RowStore.h"

#include "platform/engine/ImageRecords.h"
#include "platform/engine/Leb128.h"
#include "platform/engine/RecordValues.h"
#include "platform/engine/SqliteCall.h"
#include "platform/engine/VException.h"

#include <sqlite3.h>

#include <bit>
#include <cstring>
#include <limits>

std::shared_ptr<const RowStore> RowStore::build(sqlite3_stmt *stmt, const std::atomic<bool> *stop,
                                                std::shared_ptr<ImageRecords> image, std::vector<int> fields)
{
    auto store = std::make_shared<RowStore>();
    // Column 0 holds the id, so columnCount_ counts only the value columns.
    store->columnCount_ = sqlite3_column_count(stmt) - 1;
    // Records are pointed at in the image only when every column has one record field, and at most
    // kMostImageColumns of them, the size of the fixed arrays below. The image must also stay
    // below kInImage so its offsets leave the flag bit free. Otherwise every record is copied.
    if (image && fields.size() == size_t(store->columnCount_) && store->columnCount_ <= kMostImageColumns
        && image->size() < kInImage) {
        store->image_ = std::move(image);
        store->fields_ = std::move(fields);
    }
    std::string &out = store->values_;
    long long records = 0;
    while (engine::step(stmt) == SQLITE_ROW) {
        // The stop flag is read only when the low 12 bits of the count wrap to zero, once every
        // 4096 records.
        if ((++records & 0xFFF) == 0 && stop && stop->load(std::memory_order_relaxed))
            throw VException(QStringLiteral("stopped"));
        const long long id = sqlite3_column_int64(stmt, 0);
        // As the order keeps its places: ids far above the count are not
        // kept by id.
        if (id < 0 || id > 4 * records + 1024)
            return nullptr;
        // Ids missing between records stay kNone; with the bound above, offsets_ never exceeds 4 ×
        // records + 1025 entries.
        if (size_t(id) >= store->offsets_.size())
            store->offsets_.resize(size_t(id) + 1, kNone);
        if (store->image_) {
            const unsigned char *end = nullptr;
            const unsigned char *payload = store->image_->payloadOf(id, &end);
            if (payload && store->sameValues(stmt, payload, end)) {
                // The payload's offset in the image, with the top bit set; the check on the
                // image's size keeps it from reaching the flag.
                store->offsets_[size_t(id)] = kInImage | uint32_t(payload - store->image_->image());
                continue;
            }
        }
        // A copied record starts where values_ ends now.
        store->offsets_[size_t(id)] = uint32_t(out.size());
        for (int c = 1; c <= store->columnCount_; ++c) {
            const int type = sqlite3_column_type(stmt, c);
            if (type == SQLITE_NULL) {
                out += char(Null);
            } else if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
                // Integers and reals are each stored as their 8 bytes in memory order, after the
                // type byte.
                char bytes[8];
                if (type == SQLITE_INTEGER) {
                    const sqlite3_int64 v = sqlite3_column_int64(stmt, c);
                    std::memcpy(bytes, &v, 8);
                } else {
                    const double v = sqlite3_column_double(stmt, c);
                    std::memcpy(bytes, &v, 8);
                }
                out += char(type == SQLITE_INTEGER ? Integer : Real);
                out.append(bytes, 8);
            } else {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
                // Blobs also go through sqlite3_column_text and are stored as text. Their length
                // is taken after the text is fetched, so it counts the bytes returned.
                const auto length = uint32_t(sqlite3_column_bytes(stmt, c));
                out += char(Text);
                // The length comes first in 7-bit groups: 300 is stored as 0xAC 0x02.
                leb128::append(out, length);
                out.append(text, length);
            }
        }
        // Copied offsets are 32 bits with the top bit as the image flag. Checking after each
        // record keeps the start of every copied record below kInImage.
        if (out.size() >= kInImage)
            throw VException(QStringLiteral("the records are too large to be kept"));
    }
    // The store is only read from here on, so growth slack is released.
    out.shrink_to_fit();
    store->offsets_.shrink_to_fit();
    return store;
}

bool RowStore::sameValues(sqlite3_stmt *stmt, const unsigned char *payload, const unsigned char *end) const
{
    RecordValues::Value stored[kMostImageColumns];
    // False when the payload lacks any of the fields, and the record is then copied.
    if (!RecordValues::values(payload, end, fields_, stored))
        return false;
    for (int c = 0; c < columnCount_; ++c) {
        const RecordValues::Value &v = stored[c];
        switch (sqlite3_column_type(stmt, c + 1)) {
        case SQLITE_NULL:
            if (v.serialType != 0)
                return false;
            break;
        case SQLITE_INTEGER:
            if (!RecordValues::isInteger(v.serialType) || RecordValues::integerOf(v) != sqlite3_column_int64(stmt, c + 1))
                return false;
            break;
        case SQLITE_FLOAT: {
            const double value = sqlite3_column_double(stmt, c + 1);
            uint64_t bits;
            std::memcpy(&bits, &value, 8);
            // Only serial type 7 with identical bits passes. A field the record keeps as an
            // integer fails here even if the statement reads it as a float, and that record is
            // copied.
            if (v.serialType != 7 || RecordValues::bitsOf(v) != bits)
                return false;
            break;
        }
        default: {
            // Text and blobs as the statement reads them: their bytes.
            const auto *text = sqlite3_column_text(stmt, c + 1);
            const auto length = size_t(sqlite3_column_bytes(stmt, c + 1));
            // Text and blob fields must have serial type 12 or more and the same bytes. An empty
            // value is not compared, so its pointer is never read.
            if (v.serialType < 12 || v.length != length || (length && std::memcmp(v.bytes, text, length) != 0))
                return false;
            break;
        }
        }
    }
    return true;
}

void RowStore::prefetch(const std::vector<long long> &ids) const
{
    // Their places first, then their first bytes.
    for (const long long id : ids) {
        // Fetching the offsets in a first pass lets their loads overlap before the second pass
        // needs them to find each record's bytes.
        if (id >= 0 && size_t(id) < offsets_.size())
            __builtin_prefetch(&offsets_[size_t(id)]);
    }
    for (const long long id : ids) {
        if (id >= 0 && size_t(id) < offsets_.size() && offsets_[size_t(id)] != kNone) {
            const uint32_t offset = offsets_[size_t(id)];
            const char *p = offset & kInImage ? reinterpret_cast<const char *>(image_->image()) + (offset & ~kInImage)
                                              : values_.data() + offset;
            __builtin_prefetch(p);
            // The record's first byte and the one 64 bytes after it.
            __builtin_prefetch(p + 64);
        }
    }
}

bool RowStore::appendRow(long long id, std::vector<CursorValue> &values) const
{
    // Negative ids, ids past the end and gaps return false without appending.
    if (id < 0 || size_t(id) >= offsets_.size() || offsets_[size_t(id)] == kNone)
        return false;
    const uint32_t offset = offsets_[size_t(id)];
    if (offset & kInImage) {
        // (Checked against the statement's values when the store was built.)
        RecordValues::Value stored[kMostImageColumns];
        const unsigned char *image = image_->image();
        RecordValues::values(image + (offset & ~kInImage), image + image_->size(), fields_, stored);
        for (int c = 0; c < columnCount_; ++c) {
            const RecordValues::Value &v = stored[c];
            // Serial type 0 is null, integer types include the constants 8 and 9, and 7 is a real.
            // Blobs and text alike point into the image without a copy.
            if (v.serialType == 0)
                values.emplace_back();
            else if (RecordValues::isInteger(v.serialType))
                values.emplace_back(qint64(RecordValues::integerOf(v)));
            else if (v.serialType == 7)
                values.emplace_back(std::bit_cast<double>(RecordValues::bitsOf(v)));
            else
                values.emplace_back(QByteArray::fromRawData(reinterpret_cast<const char *>(v.bytes), qsizetype(v.length)));
        }
        return true;
    }
    // The copied form is read in the order build wrote it: a type byte, then 8 bytes or a length
    // and that many bytes.
    const char *p = values_.data() + offset;
    for (int c = 0; c < columnCount_; ++c) {
        const auto type = static_cast<Type>(*p++);
        if (type == Null) {
            values.emplace_back();
        } else if (type == Integer) {
            qint64 v;
            std::memcpy(&v, p, 8);
            values.emplace_back(v);
            p += 8;
        } else if (type == Real) {
            double v;
            std::memcpy(&v, p, 8);
            values.emplace_back(v);
            p += 8;
        } else {
            const uint32_t length = leb128::read(p);
            // (The store keeps its texts as long as a cursor of them holds it.)
            values.emplace_back(QByteArray::fromRawData(p, qsizetype(length)));
            p += length;
        }
    }
    return true;
}
