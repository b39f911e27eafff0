#pragma once

#include <QList>
#include <QString>

// What a lookup takes of the user's settings besides the word: the kind of
// search (the row of the kind-of-search popup), the books chosen for the
// lookups (record ids; empty for every book) and the font of the results.
// The session reads all of them here when a lookup starts, and writes the
// kind of search and the books back here; the application hands in its
// settings, a test a plain record.
class LookupSettings {
public:
    virtual ~LookupSettings() = default;

    virtual int kindOfSearch() const = 0;
    virtual void setKindOfSearch(int row) = 0;
    virtual QList<qint32> selectedBooks() const = 0;
    virtual void setSelectedBooks(const QList<qint32> &ids) = 0;
    virtual QString resultsFont() const = 0;
    virtual int resultsSize() const = 0;
};
