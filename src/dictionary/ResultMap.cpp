/*
 * Holds a lookup's key/value items in the order they were added. UTF-8 values stay raw until the
 * first call to items(), which converts all pending values at once; entryCount reads keys only.
 */
#include "dictionary/ResultMap.h"

void ResultMap::addUtf8(const QString &key, QByteArrayView value)
{
    // Records the item's index and where its bytes sit in utf8_, so items() can fill in the value
    // later.
    pending_.push_back({items_.size(), utf8_.size(), value.size()});
    items_.emplaceBack(key, QString());
    utf8_.append(value);
}

const QList<ResultMap::Item> &ResultMap::items() const
{
    if (!pending_.empty()) {
        for (const Pending &p : pending_)
            items_[p.item].second = QString::fromUtf8(utf8_.constData() + p.start, p.size);
        pending_.clear();
        utf8_.clear();
    }
    return items_;
}

QString ResultMap::value(const QString &key) const
{
    for (const Item &it : items()) {
        if (it.first == key)
            return it.second;
    }
    return {};
}

int ResultMap::entryCount() const
{
    int n = 0;
    for (const Item &it : items_) {
        if (it.first == QLatin1String("W"))
            ++n;
    }
    return n;
}

QList<ResultMap::Item> ResultMap::entry(int n) const
{
    // count() / 4 limits n to complete groups of four: with 9 items, entries 1 and 2 exist and
    // entry 3 gives an empty list.
    if (n < 1 || n > count() / 4)
        return {};
    return items().mid(4 * (n - 1), 4);
}

QString ResultMap::headword(int n) const
{
    const QList<Item> items = entry(n);
    if (items.isEmpty() || items.first().first != QLatin1String("W"))
        return {};
    return items.first().second;
}
