#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The records of one table where they lie in a database image that SQLite
// reads in place (deserialized read-only, so that the image never moves):
// a walk down the table's tree in the order of the record ids, which finds
// a record's stored values without copying them.
//
// The walk trusts nothing of the image: what it does not find where the
// file format puts it (a record spilling onto overflow pages, a page out
// of the image, a tree that loops) it reports as not found, and a caller
// keeps its own copy of that record.
class ImageRecords {
public:
    // A stored value of a record: its SQLite serial type and its bytes in
    // the image (none for null, 0 and 1).
    struct Value {
        uint64_t serialType = 0;
        const unsigned char *bytes = nullptr;
        size_t length = 0;
    };

    // The table whose tree begins at rootPage of the image (size bytes).
    // owner keeps the image alive as long as this and what points into it.
    ImageRecords(const unsigned char *image, size_t size, uint32_t rootPage, std::shared_ptr<const void> owner);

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

    const unsigned char *image() const { return image_; }
    size_t size() const { return size_; }

private:
    // Moves to the next cell of a leaf page; false at the end of the tree
    // or where the walk cannot go on.
    bool nextCell();
    // The page's first byte and its header (page 1 holds the file header
    // before its own); null for a page out of the image.
    const unsigned char *page(uint32_t number) const;
    const unsigned char *header(uint32_t number) const;

    const unsigned char *image_;
    size_t size_;
    std::shared_ptr<const void> owner_;
    size_t pageSize_ = 0;
    size_t usable_ = 0;
    uint32_t pageCount_ = 0;
    // The pages from the root down to the current leaf, each with the
    // number of its next cell.
    struct Step {
        uint32_t page;
        uint32_t nextCell;
    };
    std::vector<Step> path_;
    uint64_t pagesVisited_ = 0;
    bool done_ = false;
    // The current cell of the walk.
    long long id_ = 0;
    const unsigned char *payload_ = nullptr;
    const unsigned char *payloadEnd_ = nullptr;
    bool started_ = false;
};
