/*
 * Checks how ResultMap splits a flat, 1-based list of key/value items into entries of four items
 * keyed W, T, K and D, with the query stored as one last item under ParolaRicercata. entry(n) must
 * return the four items of entry n only when all four are present, and otherwise an empty list.
 * headword(n) must give that entry's W value, or an empty string when there is no entry.
 */
#include "dictionary/ResultMap.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// A lookup's map of two entries, the second's values given in UTF-8, then
// the query.
ResultMap twoEntries()
{
    ResultMap map;
    map.add(QStringLiteral("W"), QStringLiteral("Haus"));
    map.add(QStringLiteral("T"), QStringLiteral("house; home"));
    map.add(QStringLiteral("K"), QStringLiteral("Häuser"));
    map.add(QStringLiteral("D"), QStringLiteral("Main Dictionary"));
    map.addUtf8(QStringLiteral("W"), "Bude");
    map.addUtf8(QStringLiteral("T"), "pad");
    map.addUtf8(QStringLiteral("K"), "");
    map.addUtf8(QStringLiteral("D"), "Slang");
    map.add(QStringLiteral("ParolaRicercata"), QStringLiteral("Haus"));
    return map;
}

// The first items of a map, as a restored map may lack the rest.
ResultMap firstItems(const ResultMap &map, int count)
{
    // Items are numbered from 1, so a count of 8 keeps both whole entries and drops only the
    // query, which is item 9.
    ResultMap cut;
    for (int i = 1; i <= count; ++i)
        cut.add(map.item(i).first, map.item(i).second);
    return cut;
}

QStringList valuesOf(const QList<ResultMap::Item> &items)
{
    QStringList values;
    for (const ResultMap::Item &item : items)
        values << item.first + u'=' + item.second;
    return values;
}

} // namespace

TEST(ResultMap, EntryGivesTheFourItemsOfAWholeEntry)
{
    const ResultMap full = twoEntries();
    const QStringList first = {"W=Haus", "T=house; home", "K=Häuser", "D=Main Dictionary"};
    const QStringList last = {"W=Bude", "T=pad", "K=", "D=Slang"};
    const struct {
        const char *what;
        ResultMap map;
        int n;
        QStringList items;   // empty: no such entry
    } cases[] = {
        {"the first entry", full, 1, first},
        {"the last entry", full, 2, last},
        {"after the last (the query's place)", full, 3, {}},
        {"far after the last", full, 1000000000, {}},
        {"entry 0", full, 0, {}},
        {"a negative entry", full, -1, {}},
        {"a map without its query", firstItems(full, 8), 2, last},
        {"a map that ends inside the entry", firstItems(full, 7), 2, {}},
        {"a map of less than one entry", firstItems(full, 3), 1, {}},
        {"an empty map", ResultMap(), 1, {}},
    };
    // Entry n spans items 4n-3 to 4n. Entry 2 is items 5 to 8, so a map cut to 7 items has no
    // entry 2, and entry 3 would begin at the query item.
    for (const auto &c : cases) {
        EXPECT_EQ(valuesOf(c.map.entry(c.n)), c.items) << c.what;
        // mid(2) strips the "W=" prefix from the first expected item, which leaves the headword.
        EXPECT_EQ(c.map.headword(c.n), c.items.isEmpty() ? QString() : c.items.first().mid(2)) << c.what;
    }
}
