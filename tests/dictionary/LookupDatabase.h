#pragma once

#include "dictionary/EIdb.h"

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// A small dictionary database made in a temporary folder and opened as the
// program opens its database. Unless beforePreparing is given (it then runs
// on Open's worker before that builds anything), the search index and the
// order are built before the constructor returns, so that lookups take the
// indexed path from the first.
class LookupDatabase {
public:
    struct Entry {
        QString book;
        QString original;
        QString translated;
        QString searchAlt;
    };

    explicit LookupDatabase(const std::vector<Entry> &entries, std::function<void()> beforePreparing = {})
    {
        file_ = dir_.filePath(QStringLiteral("database_01.vdb"));
        std::vector<QString> books;
        {
            EIdb created(file_);
            created.BeginTransaction();
            const QDateTime when(QDate(2024, 1, 2), QTime(3, 4, 5));
            for (const Entry &e : entries) {
                auto at = std::find(books.begin(), books.end(), e.book);
                if (at == books.end()) {
                    created.booksT->add(e.book, when);
                    books.push_back(e.book);
                    at = books.end() - 1;
                }
                created.dic->add(e.original, e.translated, e.searchAlt, qint32(at - books.begin()) + 1);
            }
            created.Commit();
            created.Flush();
        }
        db_ = std::make_unique<EIdb>();
        const bool waitForIndex = !beforePreparing && db_->useIndex();
        if (beforePreparing)
            db_->setBeforePreparing(std::move(beforePreparing));
        db_->Open(file_);
        if (waitForIndex)
            db_->prepareSearch();
    }

    EIdb &db() { return *db_; }
    const QString &file() const { return file_; }

private:
    QTemporaryDir dir_;
    QString file_;
    std::unique_ptr<EIdb> db_;
};
