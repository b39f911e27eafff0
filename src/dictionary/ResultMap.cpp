#include "dictionary/ResultMap.h"

QString ResultMap::value(const QString &key) const
{
    for (const Item &it : items_) {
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
