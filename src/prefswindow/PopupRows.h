#pragma once

#include <QString>
#include <QStringList>

// Helpers for the rows of a popup menu, kept as a list of texts that the
// popup then shows. The sorted ones compare byte by byte (UTF-8),
// case-sensitively: capital letters sort before small ones.
namespace Globals {

// Adds s to rows that are in that order, keeping the order, unless an equal
// row is there already.
void SortedInsert(QStringList &rows, const QString &s);
// The index of the row equal to s in rows in that order, or -1 (a binary
// search: on rows in any other order it may miss).
int SearchWithListSorted(const QStringList &rows, const QString &s);
// The index of the first row equal to s, or -1, whatever the rows' order.
int Search(const QStringList &rows, const QString &s);

// The text's number (as a double, like the text-to-number conversion)
// rounded to the nearest 32-bit integer; 0 for a text without a number.
int CInt(const QString &text);

} // namespace Globals
