#pragma once

#include "platform/engine/PageTrees.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The records of one table where they lie in a database image that SQLite
// reads in place (deserialized read-only, so that the image never moves):
// the leaf pages of the table's tree in the order of the record ids, as
// the walk of the trees found them when the file opened, which finds a
// record's stored values without copying them.
//
// The pages were checked by that walk; a record that spills onto overflow
// pages is reported as not found, and a caller keeps its own copy of it.
class ImageRecords {
public:
    // A stored value of a record: its SQLite serial type and its bytes in
    // the image (none for null, 0 and 1).
    struct Value {
        uint64_t serialType = 0;
        const unsigned char *bytes = nullptr;
        size_t length = 0;
    };

    // The table whose tree begins at root, a tree the trees walked without
    // fault. owner keeps the image alive as long as this and what points
    // into it.
    ImageRecords(std::shared_ptr<const PageTrees> trees, uint32_t root, std::shared_ptr<const void> owner);

    // The record of the id when it lies whole on its leaf page: its
    // payload (up to *end); null when it is not found there. Ids are asked
    // for in ascending order.
    const unsigned char *payloadOf(long long id, const unsigned char **end);
    // The values of the record fields (field numbers, the first 0) of the
    // payload that ends at end, into out (one a field); false when the
    // payload does not hold them.
    static bool values(const unsigned char *payload, const unsigned char *end, const std::vector<int> &fields,
                       Value *out);
    // Whether a value of the serial type is an integer, and which; the
    // bits of a real (serial type 7).
    static bool isInteger(uint64_t serialType);
    static int64_t integerOf(const Value &value);
    static uint64_t bitsOf(const Value &value);

    const unsigned char *image() const { return trees_->image(); }
    size_t size() const { return size_t(trees_->size()); }

private:
    // Moves to the next cell of the leaves; false at their end.
    bool nextCell();

    std::shared_ptr<const PageTrees> trees_;
    std::shared_ptr<const void> owner_;
    const std::vector<uint32_t> *leaves_ = nullptr; // null: no records
    // The next cell of the walk: a leaf (its place among the leaves) and
    // its cell.
    size_t leaf_ = 0;
    uint32_t nextCell_ = 0;
    // The cell the walk stands on.
    PageTrees::Cell cell_;
    bool started_ = false;
    bool done_ = false;
};
