#pragma once

#include "prefs/PrefValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <map>
#include <optional>

// The preferences file: one block of entries per program version, followed
// by an index of (version name, block end) pairs; the last four bytes are
// the end of the last block, which is where the index begins. All numbers
// are big-endian. Keys, version names and String values are MacRoman with
// their 4-bit halves swapped ("scrambled"); string-list items are plain
// UTF-8. These functions work on the file's bytes in memory; the store
// does the file handling.
namespace prefsfile {

using PrefMap = std::map<QString, PrefValue>;

inline constexpr qsizetype kMaxNameBytes = 255;    // keys, version names
inline constexpr qsizetype kMaxStringBytes = 32767; // String values

// Swaps the two 4-bit halves of every byte; its own inverse.
QByteArray scramble(QByteArrayView bytes);
// Text to scrambled MacRoman bytes, and back.
QByteArray encodeText(const QString &text);
QString decodeText(QByteArrayView scrambled);

struct IndexPair {
    QByteArray rawName; // as stored (scrambled)
    QString name;       // unscrambled
    qint64 start = 0;   // first byte of the block
    qint64 end = 0;     // first byte after the block
};

struct Index {
    bool ok = false;
    QString error; // why the file is damaged, when !ok
    QList<IndexPair> pairs;
};

// Reads and checks the whole index: the index offset, every pair, and that
// the block ends never decrease and reach exactly the index.
Index readIndex(QByteArrayView file);

struct Block {
    bool ok = false;
    QString error;       // why the file is damaged, when !ok
    bool found = false;  // the index names the version
    PrefMap values;
};

// Reads the whole file's index and the entries of the version's block.
// Any failure (bad index, unknown tag, an entry running past its block, a
// bad list bound) makes the file damaged. A later entry with the same key
// replaces an earlier one; when the version stands twice in the index the
// first pair counts.
Block readBlock(QByteArrayView file, const QString &version);

// Empty when every key, the version name, every String and every list item
// fit the file's fields; otherwise a message naming the first that does not.
QString checkLimits(const PrefMap &values, const QString &version);

struct Composed {
    bool ok = false;
    QString error;
    QByteArray bytes;
};

// The new file: the non-empty blocks of the other versions from oldFile,
// byte for byte and in their order, then the version's block from values,
// then the index. oldFile is empty (nullopt) when there is no file yet. Fails when
// oldFile's index is damaged or a value does not fit (checkLimits).
Composed compose(const std::optional<QByteArrayView> &oldFile, const QString &version,
                 const PrefMap &values);

} // namespace prefsfile
