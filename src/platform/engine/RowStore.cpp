#include "platform/engine/RowStore.h"

#include "platform/engine/Varint.h"
#include "platform/engine/VException.h"

#include <sqlite3.h>

#include <cstring>
#include <limits>

namespace {

[[noreturn]] void raise(sqlite3 *db)
{
    throw VException(QString::fromUtf8(sqlite3_errmsg(db)), sqlite3_extended_errcode(db));
}

} // namespace

std::shared_ptr<const RowStore> RowStore::build(sqlite3_stmt *stmt, const std::atomic<bool> *stop)
{
    auto store = std::make_shared<RowStore>();
    store->columnCount_ = sqlite3_column_count(stmt) - 1;
    std::string &out = store->values_;
    long long records = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if ((++records & 0xFFF) == 0 && stop && stop->load(std::memory_order_relaxed))
            throw VException(QStringLiteral("stopped"));
        const long long id = sqlite3_column_int64(stmt, 0);
        // As the order keeps its places: ids far above the count are not
        // kept by id.
        if (id < 0 || id > 4 * records + 1024)
            return nullptr;
        if (size_t(id) >= store->offsets_.size())
            store->offsets_.resize(size_t(id) + 1, kNone);
        store->offsets_[size_t(id)] = uint32_t(out.size());
        for (int c = 1; c <= store->columnCount_; ++c) {
            const int type = sqlite3_column_type(stmt, c);
            if (type == SQLITE_NULL) {
                out += char(Null);
            } else if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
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
                const auto length = uint32_t(sqlite3_column_bytes(stmt, c));
                out += char(Text);
                varint::append(out, length);
                out.append(text, length);
            }
        }
        if (out.size() >= kNone)
            throw VException(QStringLiteral("the records are too large to be kept"));
    }
    if (rc != SQLITE_DONE)
        raise(sqlite3_db_handle(stmt));
    out.shrink_to_fit();
    store->offsets_.shrink_to_fit();
    return store;
}

void RowStore::prefetch(const std::vector<long long> &ids) const
{
    // Their places first, then their first bytes.
    for (const long long id : ids) {
        if (id >= 0 && size_t(id) < offsets_.size())
            __builtin_prefetch(&offsets_[size_t(id)]);
    }
    for (const long long id : ids) {
        if (id >= 0 && size_t(id) < offsets_.size() && offsets_[size_t(id)] != kNone) {
            const char *p = values_.data() + offsets_[size_t(id)];
            __builtin_prefetch(p);
            __builtin_prefetch(p + 64);
        }
    }
}

bool RowStore::appendRow(long long id, std::vector<CursorValue> &values) const
{
    if (id < 0 || size_t(id) >= offsets_.size() || offsets_[size_t(id)] == kNone)
        return false;
    const char *p = values_.data() + offsets_[size_t(id)];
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
            const uint32_t length = varint::read(p);
            // (The store keeps its texts as long as a cursor of them holds it.)
            values.emplace_back(QByteArray::fromRawData(p, qsizetype(length)));
            p += length;
        }
    }
    return true;
}
