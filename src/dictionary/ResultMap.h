#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <utility>

// The result map of a lookup: for each shown entry n (from 1) the items
// "W" (headword), "T" (translation), "K" (search keys) and "D" (book name)
// at positions 4n-3 to 4n, then the query under "ParolaRicercata". Items
// keep the order in which they were added; a key may occur many times.
class ResultMap {
public:
    using Item = QPair<QString, QString>;

    void add(const QString &key, QString value) { items_.emplaceBack(key, std::move(value)); }
    void reserve(int items) { items_.reserve(items); }
    int count() const { return int(items_.size()); }
    // Item at a 1-based position.
    const Item &item(int position) const { return items_.at(position - 1); }
    // Value of the first item with the key; empty when there is none.
    QString value(const QString &key) const;
    // Number of entries, counting the "W" items.
    int entryCount() const;
    // Headword of entry n (1-based); empty when there is no such entry.
    QString headword(int n) const;

    const QList<Item> &items() const { return items_; }
    bool operator==(const ResultMap &other) const = default;

private:
    QList<Item> items_;
};
