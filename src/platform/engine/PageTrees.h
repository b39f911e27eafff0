#pragma once

#include <QtGlobal>

#include <cstdint>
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
class PageTrees {
public:
    // Raises VException unless the image starts with the header of a
    // database whose pages fill it, without pointer-map pages (which SQLite
    // may follow instead of an overflow page's own link).
    PageTrees(const unsigned char *image, qsizetype size, qint64 longestRecord);

    // Walks the tree of the table whose root is the page (1 for the
    // schema); VException with the first fault found.
    void walk(uint32_t root);

private:
    // The page, now taken; raises when it is outside the image or taken
    // already.
    const unsigned char *take(uint32_t page);
    // Takes the pages of an overflow chain that holds bytes of a record.
    void walkOverflow(uint32_t first, qint64 bytes);

    const unsigned char *image_;
    uint32_t pageSize_ = 0;
    uint32_t usable_ = 0; // the page size less the bytes reserved at each page's end
    uint32_t pages_ = 0;
    qint64 longestRecord_;
    std::vector<bool> taken_; // by page number
};
