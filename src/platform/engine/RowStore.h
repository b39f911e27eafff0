#pragma once

#include "platform/engine/VCursor.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ImageRecords;
struct sqlite3_stmt;

// The values of some columns of every record of a read-only table, kept in
// memory by record id: a search reads the records it shows first from
// here, which costs a lookup in memory instead of a walk down the table's
// tree for each record. Values come back as the cursor reads them from a
// statement (null, integer, real, or text for text and blobs).
//
// A record whose values lie whole in the database image, as the statement
// reads them, is kept as its place there (image, when given: the records of
// the statement's table, the columns being the record's fields): only the
// others are copied.
class RowStore {
public:
    // Reads every record of a statement that gives the record id and then
    // the columns, in the order of the ids; VException on an engine error,
    // or when stop (if given) becomes true while it builds. Null when the
    // record ids are too sparse to be kept by id.
    static std::shared_ptr<const RowStore> build(sqlite3_stmt *records, const std::atomic<bool> *stop = nullptr,
                                                 std::shared_ptr<ImageRecords> image = nullptr,
                                                 std::vector<int> fields = {});

    // Appends the record's values, one a column; false (nothing appended)
    // when the store holds no record of that id. Their texts point into the
    // store.
    bool appendRow(long long id, std::vector<CursorValue> &values) const;
    // Asks the processor to fetch the records' values into its cache, so
    // that reading them one after another does not wait for each in turn.
    void prefetch(const std::vector<long long> &ids) const;

private:
    enum Type : unsigned char { Null, Integer, Real, Text };
    static constexpr uint32_t kNone = UINT32_MAX;
    // Set on an offset that is a record's place in the image.
    static constexpr uint32_t kInImage = 0x80000000u;
    static constexpr int kMostImageColumns = 16;

    // Whether the image's record at payload holds the statement's values.
    bool sameValues(sqlite3_stmt *stmt, const unsigned char *payload, const unsigned char *end) const;

    int columnCount_ = 0;
    // Record id -> where its values begin in values_, or (with kInImage)
    // where its payload begins in the image; kNone for no record.
    std::vector<uint32_t> offsets_;
    std::shared_ptr<ImageRecords> image_;
    std::vector<int> fields_; // the record field of each column
    // Each value as its type byte, then 8 bytes (integer, real) or its
    // length in 7-bit groups, low group first, and its UTF-8 bytes (text).
    std::string values_;
};
