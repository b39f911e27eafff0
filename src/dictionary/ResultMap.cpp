#include "dictionary/ResultMap.h"

void ResultMap::addUtf8(const QString &key, QByteArrayView value)
{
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

QString ResultMap::headword(int n) const
{
    const int position = 4 * n - 3;
    if (n < 1 || position > count() || item(position).first != QLatin1String("W"))
        return {};
    return item(position).second;
}
