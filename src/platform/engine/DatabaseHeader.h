#pragma once

#include <QtGlobal>

#include <cstdint>

// The header of an SQLite database image: its first 100 bytes, read as the
// engine takes them. Only the header of a database the engine reads passes:
// pages of a power of two from 512 to 65,536 bytes that keep at least 480
// bytes each for their cells, a page count that SQLite vouches for (the two
// change counters agree), and no pointer-map pages (which SQLite may follow
// instead of an overflow page's own link).
struct DatabaseHeader {
    static constexpr qsizetype kSize = 100;

    // Reads the header at the start of an image (length bytes of it at
    // least); VException with the reason.
    DatabaseHeader(const unsigned char *head, qsizetype length);

    uint32_t pageSize = 0;
    // The bytes of each page that hold its content (the page size less
    // the bytes reserved at its end).
    uint32_t usableSize = 0;
    uint32_t pages = 0;

    // The size of the image: its pages, each of the page size.
    qsizetype imageSize() const { return qsizetype(pageSize) * pages; }
};
