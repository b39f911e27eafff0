#pragma once

#include "platform/engine/VDateTime.h"
#include "platform/engine/VTable.h"
#include "platform/engine/VVarChar.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class QFileInfo;

// The table "books": the dictionaries ("books") that entries belong to. A
// book's id is its RecID. The records whose fileName is "Main Dictionary"
// or "Phrase Book" are the two built-in books.
class BooksTable : public VTable {
public:
    BooksTable();

    VVarChar bookName;
    VVarChar fileName;
    VDateTime modifyDate;

    static constexpr const char *kMainDictionary = "Main Dictionary";
    static constexpr const char *kPhraseBook = "Phrase Book";

    // Adds a book named after the file, dated with the file's modification
    // time; returns its id.
    qint64 add(const QFileInfo &file);
    // Adds a book with the given name (as both bookName and fileName) and
    // date; returns its id. The dictionary builder uses it for books that
    // are not files.
    qint64 add(const QString &name, const QDateTime &modified);

    // The names the list gives the two built-in books; English unless the
    // caller hands in its own.
    struct BuiltInLabels {
        QString phraseBook = QString::fromLatin1(kPhraseBook);
        QString mainDictionary = QString::fromLatin1(kMainDictionary);
    };

    // Appends the book list for popups and lists to names and ids (never
    // clears them): the built-in books that the database holds ("Phrase
    // Book" first, then "Main Dictionary", under `labels`), then, when
    // there are other books, a separator row ("-", -1) and the other books
    // by name in dictionary order with their ids. A database without
    // built-in books lists its other books without a separator.
    // The books are read when the database opens its file (and again after
    // each add): the list runs no statement, so the GUI thread may ask for
    // it while a lookup runs on the database.
    void getList(QStringList &names, QList<qint32> &ids, const BuiltInLabels &labels) const;

    // Every book's id, in record order, and a book's name (empty for an id
    // of no book); read with the list, without a statement.
    const QList<qint32> &ids() const { return ids_; }
    QString nameOf(qint32 id) const;

protected:
    void opened() override;

private:
    // A book of the list: a built-in book shows its label instead of its
    // name.
    struct Book {
        enum class Kind { PhraseBook, MainDictionary, Other } kind;
        QString name;
        qint32 id;
    };
    void readBooks();
    std::vector<Book> books_;
    QList<qint32> ids_;
    QList<QString> names_; // beside ids_
};
