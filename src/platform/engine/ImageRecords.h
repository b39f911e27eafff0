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
    // The table whose tree begins at root, a tree the trees walked without
    // fault. owner keeps the image alive as long as this and what points
    // into it.
    ImageRecords(std::shared_ptr<const PageTrees> trees, uint32_t root, std::shared_ptr<const void> owner);

    // The record of the id when it lies whole on its leaf page: its
    // payload (up to *end); null when it is not found there. Ids are asked
    // for in ascending order.
    const unsigned char *payloadOf(long long id, const unsigned char **end);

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
