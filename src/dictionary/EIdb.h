#pragma once

#include "dictionary/BooksTable.h"
#include "dictionary/DicTable.h"
#include "platform/engine/VDatabase.h"

#include <memory>

// The dictionary database: the encrypted file "database_01.vdb" with its
// tables Dictionary (dic) and books (booksT). EIdb() declares the schema
// and takes the database key setting without touching any file; Open then
// opens an existing file read-only. EIdb(file) creates a new, empty file
// (which must not exist yet). Every failure raises VException.
class EIdb : public VDatabase {
public:
    EIdb();
    explicit EIdb(const QString &file);
    ~EIdb() override;

    std::unique_ptr<BooksTable> booksT;
    std::unique_ptr<DicTable> dic;
};
