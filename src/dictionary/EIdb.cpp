#include "dictionary/EIdb.h"

#include "dictionary/LookupQuery.h"
#include "platform/engine/DatabaseKey.h"

EIdb::EIdb()
{
    booksT = std::make_unique<BooksTable>();
    dic = std::make_unique<DicTable>(*booksT);
    addTable(*booksT);
    addTable(*dic);
    setSchemaVersion(2);
    Encrypt(DatabaseKey::value());
    // Open builds the index, the order and the values every lookup uses on
    // a worker thread at once.
    setPreparedSearch(QLatin1StringView(LookupQuery::kSearchTable), QLatin1StringView(LookupQuery::kSearchColumn),
                      LookupQuery::orderColumns(), LookupQuery::readColumns());
}

EIdb::EIdb(const QString &file) : EIdb()
{
    Create(file);
}

EIdb::~EIdb()
{
    // The tables go before the connection they hold statements on.
    Close();
}
