#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A search of one table, handed to VDatabase::Search as it is asked, with
// no SQL text: the records whose text column matches any of the patterns
// (REGEX, as in a statement) and whose filter column holds one of the
// filter values, ordered by the order columns (ascending, records that sort
// equal by their record ids), each giving the columns asked for.
struct SearchRequest {
    QString table;
    QString column;           // the text column the patterns match
    QStringList patterns;     // a record is found when any of them matches
    QString filterColumn;     // an integer column
    QList<qint64> filterValues;
    QStringList orderColumns;
    QStringList columns;      // what the cursor reads, in this order
    // How many records the reader takes first (the rest are read only when
    // the reader goes past them).
    int firstRecords = 120;
};
