#pragma once

#include "platform/engine/VException.h"

#include <QtGlobal>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct DatabaseHeader;

// The pages of a database image as the trees of its tables take them.
//
// SQLite reads a record where its cell points and follows its overflow
// chain as far as the record's length says, however many other cells point
// there too. A file whose records share one overflow chain, whose cells
// overlap or whose tree leads back into itself therefore reads as far more
// text than it holds, or fails at the first statement that reaches the
// loop; so does a tree deeper than SQLite descends, or one with a page
// without cells below its root (or an interior root without cells). A tree
// whose record ids are out of order opens in SQLite, but a lookup by id,
// which descends through the keys, misses the records out of place.
// Walking the trees once before any record is read, touching only the page
// headers, the cells' headers and the links of the overflow pages, refuses
// such a file at once.
//
// A tree passes when every page it takes (its own pages and the overflow
// pages of its records) lies in the image and is taken once only, in this
// tree or any other walked before; when each of its pages is a page of a
// table's tree, at most kMostLevels pages below its root, with at least
// one cell (only a root leaf, an empty table, has none), whose cells lie
// within the page's cell area (after its header and cell pointers) without
// overlapping each other; when its ids ascend strictly along the tree,
// those of each page within the keys of its parent (above the key before
// the page's own, up to that key); and when no record is longer than the
// longest given and each holds what its header says (a header on the
// record's own page). So the records of the trees walked add up to no
// more bytes than the image holds, and SQLite reads each of them whole
// and finds each by its id.
//
// The trees are walked where the image is read (walkedAhead), on the
// read-ahead's worker when there is one: the schema's tree, then those of
// the tables the schema's records name, in the order of those records,
// up to the first fault. What each walk found stands: the opening of the
// file checks it (checkSchemaTree, then checkTableTrees once it has read
// the schema), and what reads the records in place (ImageRecords) goes
// through the leaf pages each tree that passed keeps, in the order of
// their records, without checking the pages again.
//
// Threads: the object is made on one thread (the worker) and handed over
// with the image; from then on it is only read, on any thread.
class PageTrees {
public:
    // The most pages on the way from a root to a leaf that SQLite reads.
    static constexpr int kMostLevels = 20;

    // A record of a leaf page: its id, and its payload where it lies whole
    // on the page (null where it goes on over overflow pages).
    struct Cell {
        long long id = 0;
        const unsigned char *payload = nullptr;
        const unsigned char *end = nullptr;
    };

    // The trees of the image, whose header is read already, walked as
    // described above. An image that its header's pages do not fill has no
    // trees: that fault stands for every tree.
    static std::unique_ptr<const PageTrees> walkedAhead(const unsigned char *image, qsizetype size,
                                                        const DatabaseHeader &header, qint64 longestRecord);

    // Raises (VException) what was found wrong with the image's header or
    // the schema's tree.
    void checkSchemaTree() const;
    // Raises unless the trees walked after the schema's are those of the
    // roots, in their order, each without fault: the fault of the first
    // that is not.
    void checkTableTrees(const std::vector<uint32_t> &roots) const;

    // The leaf pages of the tree of a root walked without fault, in the
    // order of their records (null for any other page).
    const std::vector<uint32_t> *leavesOf(uint32_t root) const;
    // The number of cells of a leaf page, and one of them (cell < that
    // number), of a tree walked without fault.
    uint32_t cellCount(uint32_t leaf) const;
    Cell cell(uint32_t leaf, uint32_t cell) const;

    const unsigned char *image() const { return image_; }
    qsizetype size() const { return qsizetype(pages_) * pageSize_; }

private:
    PageTrees(const unsigned char *image, qint64 longestRecord) : image_(image), longestRecord_(longestRecord) {}
    // Walks the tree now and keeps what the walk found; raises its fault.
    void walk(uint32_t root);
    void walkPages(uint32_t root);
    // Walks the trees of the tables the schema's records name.
    void walkTables();
    // The page, now taken; raises when it is outside the image or taken
    // already.
    const unsigned char *take(uint32_t page);
    // Takes the pages of an overflow chain that holds bytes of a record.
    void walkOverflow(uint32_t first, qint64 bytes);
    const unsigned char *pageAt(uint32_t number) const { return image_ + qsizetype(number - 1) * pageSize_; }
    // The longest record kept whole on a leaf page; a longer one goes on
    // over overflow pages.
    uint32_t mostLocalBytes() const { return usable_ - 35; }
    // Where the page's own header begins (page 1 holds the file's first).
    static uint32_t headerAt(uint32_t page);

    const unsigned char *image_;
    uint32_t pageSize_ = 0;
    uint32_t usable_ = 0; // the page size less the bytes reserved at each page's end
    uint32_t pages_ = 0;
    qint64 longestRecord_;
    std::vector<bool> taken_; // by page number
    std::map<uint32_t, std::vector<uint32_t>> leaves_; // by root
    // The walks made, in their order (the schema's first), each with its
    // fault if it found one (the last then).
    struct Walk {
        uint32_t root;
        std::optional<VException> fault;
    };
    std::vector<Walk> walks_;
    std::optional<VException> sizeFault_;
};
