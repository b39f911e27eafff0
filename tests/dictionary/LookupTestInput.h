#pragma once

#include "dictionary/Lookup.h"
#include "dictionary/LookupQuery.h"

#include <QStringList>

#include <utility>

// The lookup input the dictionary tests use: a query of a kind over some
// books (every book when empty), in DejaVu Sans 12.
inline LookupInput lookupInput(const QString &query, int kind = LookupQuery::BeginWith, QList<qint32> books = {})
{
    LookupInput in;
    in.query = query;
    in.kindRow = kind;
    in.books = std::move(books);
    in.fontName = QStringLiteral("DejaVu Sans");
    in.fontSize = 12;
    return in;
}

// The headwords of a result's entries, in their order.
inline QStringList headwords(const LookupResult &r)
{
    QStringList out;
    for (int n = 1; n <= r.map.entryCount(); ++n)
        out << r.map.headword(n);
    return out;
}
