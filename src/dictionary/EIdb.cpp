#include "dictionary/EIdb.h"

#include "platform/engine/DatabaseKey.h"

EIdb::EIdb() : VDatabase(1)
{
    booksT = std::make_unique<BooksTable>();
    dic = std::make_unique<DicTable>(*booksT);
    addTable(*booksT);
    addTable(*dic);
    setSchemaVersion(2);
    Encrypt(DatabaseKey::value(), 3);
    setDateFormat(1);
    // Every lookup matches searchIn and sorts by book and headword: Open
    // builds their index and order on a worker thread at once.
    setPreparedSearch(QStringLiteral("Dictionary"), QStringLiteral("searchIn"),
                      {QStringLiteral("myBook"), QStringLiteral("original")});
}

EIdb::EIdb(const QString &file) : EIdb()
{
    Create(file, 1, 65536, 0);
}

EIdb::~EIdb()
{
    // The tables go before the connection they hold statements on.
    Close();
}
