#pragma once

#include "platform/engine/VException.h"

#include <QtGlobal>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// The pages of a database image as the trees of its tables take them.
//
// SQLite reads a record where its cell points and follows its overflow
// chain as far as the record's length says, however many other cells point
// there too. A file whose records share one overflow chain, whose cells
// overlap or whose tree leads back into itself therefore reads as far more
// text than it holds, or fails at the first statement that reaches the
// loop. Walking the trees once before any record is read, touching only
// the page headers, the cells' headers and the links of the overflow
// pages, refuses such a file at once.
//
// A tree passes when every page it takes (its own pages and the overflow
// pages of its records) lies in the image and is taken once only, in this
// tree or any other walked before; when each of its pages is a page of a
// table's tree whose cells lie within the page and take no more room than
// the page has; and when no record is longer than the longest given. So
// the records of the trees walked add up to no more bytes than the image
// holds.
//
// The walk keeps the leaf pages of each tree that passed, in the order of
// their records: what reads the records in place (ImageRecords) goes
// through them without checking the pages again.
//
// The trees are walked where the image is read (walkedAhead), on the
// read-ahead's worker when there is one; the thread that opens the file
// then asks for the same walks and gets what they found without walking
// again. Threads: the object is used by one thread at a time (the worker,
// then, handed over with the image, the opening thread); once the file is
// open it is only read, on any thread.
class PageTrees {
public:
    // A record of a leaf page: its id, and its payload where it lies whole
    // on the page (null where it goes on over overflow pages).
    struct Cell {
        long long id = 0;
        const unsigned char *payload = nullptr;
        const unsigned char *end = nullptr;
    };

    // The trees of the image. Unless it starts with the header of a
    // database whose pages fill it, without pointer-map pages (which SQLite
    // may follow instead of an overflow page's own link), it has none:
    // every walk raises VException with the reason.
    PageTrees(const unsigned char *image, qsizetype size, qint64 longestRecord);

    // The image's trees walked as the opening of the file walks them: the
    // schema's, then those of the tables the schema's records name, in
    // their order, up to the first fault or a record that cannot be read
    // in place.
    static std::unique_ptr<PageTrees> walkedAhead(const unsigned char *image, qsizetype size, qint64 longestRecord);

    // Walks the tree of the table whose root is the page (1 for the
    // schema); VException with the first fault found. A tree walked ahead,
    // asked for in the order of the walks ahead, is not walked again: what
    // its walk found stands (its fault is raised again).
    void walk(uint32_t root);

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
    // Raises unless the image's header is that of a database we read.
    void readHeader(qsizetype size);
    // Walks the tree now and keeps what the walk found.
    void walkNow(uint32_t root);
    void walkPages(uint32_t root);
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
    // The walks made, in their order, each with its fault if it found one
    // (the last then); the first asked_ of them have been asked for.
    struct Walk {
        uint32_t root;
        std::optional<VException> fault;
    };
    std::vector<Walk> walks_;
    size_t asked_ = 0;
    std::optional<VException> headerFault_;
};
