#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

// Database images of the tables of schema (their CREATE TABLE statements)
// whose pages were then changed, as a program that writes the file itself
// can: SQLite reads them as far more than they hold, or fails on them at
// the first statement that reaches the change. Their headers and schema are
// those of the images craftedImage makes.
//
// insert is an INSERT statement of one record of table whose one long text
// is "%1" bytes long (printf('%.*c', %1, 'x')).
struct DamagedImage {
    QStringList schema;
    QString table;
    QString insert;

    // records records whose cells all lead to one overflow chain: each
    // reads as the same record, of at most longestRecord bytes (some 1,000
    // bytes less), while the chain is kept once. (Records of 64 KiB and
    // more take some 16 KiB each of the image.)
    QByteArray recordsSharingOneChain(int records, qint64 longestRecord) const;
    // A leaf page whose cells, one of them told many times over, take
    // more room than the page has.
    QByteArray cellsOverlapping() const;
    // The table's tree whose root page has itself as its last child.
    QByteArray treeLeadingIntoItself() const;

    // The table's tree levels pages deep (levels >= 2), each page used
    // once: its root and the interior pages below it have one cell each,
    // whose child is a leaf of one record, and the next interior page as
    // their last child, down to a last leaf. Its records are copies of one
    // short record with the ids 1 to levels, on pages of 512 bytes.
    QByteArray treeOfLevels(int levels) const;

    // The table's tree of 20 records of some 1,000 bytes with the ids 1 to
    // 20 (a root over leaves of four records each), changed as the name
    // says; "the leaf" is the first leaf, "the cell" its first cell.
    enum class Change {
        RootLeadsOutsideTheImage,
        LeafIsNoPageOfATable,
        LeafTellsMoreCellsThanItHolds,
        RootHasNoCells,
        LeafHasNoCells,
        LastIdOfTheLastLeafMinusFive,
        SecondIdOfTheFirstLeafTwoToThe40,
        CellToldTwice,
        CellMovedThreeBytesIntoItself,
        RecordHeaderTakesAByteMore,
    };
    QByteArray changed(Change change) const;
};

} // namespace testsupport
