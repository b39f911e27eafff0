#pragma once

#include "platform/engine/VObjectPtr.h"
#include "platform/engine/VString.h"
#include "platform/engine/VTable.h"
#include "platform/engine/VVarChar.h"

class BooksTable;

// The table "Dictionary": the entries.
//  original    headword (100)
//  translated  translation, senses separated by "; " (400)
//  searchAlt   further search keys the result does not show (255)
//  searchIn    what every lookup matches: the Unicode lower case of
//              headword, blank, translation, blank, search keys; computed
//              by the engine and stored with the record
//  myBook      the entry's book: the RecID of a record of "books"
class DicTable : public VTable {
public:
    explicit DicTable(BooksTable &books);

    VVarChar original;
    VVarChar translated;
    VVarChar searchAlt;
    VString searchIn;
    VObjectPtr myBook;

    // Adds an entry; searchAlt is left empty when it is empty. Returns its RecID.
    qint64 add(const QString &original, const QString &translated, const QString &searchAlt,
               qint32 book);
};
