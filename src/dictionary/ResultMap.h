#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

#include <utility>
#include <vector>

// The result map of a lookup: for each shown entry n (from 1) the items
// "W" (headword), "T" (translation), "K" (search keys) and "D" (book name)
// at positions 4n-3 to 4n, then the query under "ParolaRicercata". Items
// keep the order in which they were added; a key may occur many times.
// Reading a map makes the QStrings of the values given in UTF-8: one thread
// at a time reads a map, as one thread writes it.
class ResultMap {
public:
    using Item = QPair<QString, QString>;

    void add(const QString &key, QString value) { items_.emplaceBack(key, std::move(value)); }
    // A value in UTF-8, made a QString (as QString::fromUtf8 makes it) only
    // when the map is read: a lookup adds hundreds of values that are
    // mostly never read.
    void addUtf8(const QString &key, QByteArrayView value);
    void reserve(int items) { items_.reserve(items); }
    int count() const { return int(items_.size()); }
    // Item at a 1-based position.
    const Item &item(int position) const { return items().at(position - 1); }
    // The four items of entry n (from 1), at positions 4n-3 to 4n: headword,
    // translation, search keys and book name. Empty when the map does not
    // hold the whole entry (a restored map may lack entries).
    QList<Item> entry(int n) const;
    // Value of the first item with the key; empty when there is none.
    QString value(const QString &key) const;
    // Number of entries, counting the "W" items.
    int entryCount() const;
    // Headword of entry n (1-based), its "W" item; empty when the map does
    // not hold the entry.
    QString headword(int n) const;

    const QList<Item> &items() const;
    bool operator==(const ResultMap &other) const { return items() == other.items(); }

private:
    struct Pending {
        qsizetype item;  // in items_
        qsizetype start; // in utf8_
        qsizetype size;
    };
    mutable QList<Item> items_;
    mutable std::vector<Pending> pending_; // the items whose values are still in utf8_
    mutable QByteArray utf8_;
};
