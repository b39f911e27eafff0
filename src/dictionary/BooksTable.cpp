/*
 * Keeps the books table and an in-memory copy of its list. add writes a record and then rereads
 * the list, and opened rereads it when the database opens. readBooks runs three statements: one
 * fills books_ with the built-in books, one adds the other books by name, and one fills the
 * parallel ids_ and names_ with every book in RecID order. getList and nameOf answer only from
 * these copies, although getList still needs the database to be open.
 */
#include "dictionary/BooksTable.h"

#include "platform/engine/VDatabase.h"
#include "platform/engine/VException.h"

#include <QFileInfo>

BooksTable::BooksTable()
    : VTable(QStringLiteral("books")),
      bookName(*this, QStringLiteral("bookName"), 50),
      fileName(*this, QStringLiteral("fileName"), 50),
      modifyDate(*this, QStringLiteral("modifyDate"))
{
}

qint64 BooksTable::add(const QFileInfo &file)
{
    return add(file.fileName(), file.lastModified());
}

qint64 BooksTable::add(const QString &name, const QDateTime &modified)
{
    SetBlank(2);
    fileName.SetString(name);
    bookName.SetString(name);
    // An invalid date leaves modifyDate as SetBlank left it; a valid one is stored to the second.
    if (modified.isValid()) {
        modifyDate.SetDate(modified.date().year(), modified.date().month(), modified.date().day());
        modifyDate.SetTime(modified.time().hour(), modified.time().minute(), modified.time().second());
    }
    const qint64 id = AddRecord();
    // The list is reread so that getList, ids and nameOf include the new book at once.
    readBooks();
    return id;
}

void BooksTable::opened()
{
    readBooks();
}

void BooksTable::readBooks()
{
    VDatabase *db = Database();
    std::vector<Book> books;
    // Each built-in book is listed when it is there, whichever of the two
    // the database holds.
    auto builtIn = db->SqlSelect(QStringLiteral(
        "SELECT RecID, fileName FROM books WHERE fileName='Phrase Book' OR fileName='Main Dictionary' ORDER BY fileName DESC"),
        1, 2, 1);
    // Sorting fileName in descending order puts "Phrase Book" before "Main Dictionary", so the
    // phrase book is listed first.
    if (builtIn->FirstRecord()) {
        do {
            const bool phrase = builtIn->VarCharField(2).GetString() == QLatin1String(kPhraseBook);
            books.push_back({phrase ? Book::Kind::PhraseBook : Book::Kind::MainDictionary, QString(),
                             builtIn->ULongField(1).Value()});
        } while (builtIn->NextRecord());
    }

    // A NULL fileName fails both <> tests, so it is matched on its own; without IS NULL such books
    // would be missing from the list.
    auto others = db->SqlSelect(QStringLiteral(
        "SELECT bookName, RecID FROM books WHERE fileName IS NULL OR (fileName<>'Phrase Book' AND fileName<>'Main Dictionary') ORDER BY bookName"),
        1, 2, 1);
    if (others->FirstRecord()) {
        do
            books.push_back({Book::Kind::Other, others->VarCharField(1).GetString(), others->ULongField(2).Value()});
        while (others->NextRecord());
    }
    books_ = std::move(books);

    QList<qint32> ids;
    QList<QString> names;
    auto all = db->SqlSelect(QStringLiteral("SELECT RecID, bookName FROM books ORDER BY RecID"), 1, 2, 1);
    if (all->FirstRecord()) {
        do {
            ids << all->ULongField(1).Value();
            names << all->VarCharField(2).GetString();
        } while (all->NextRecord());
    }
    ids_ = std::move(ids);
    names_ = std::move(names);
}

QString BooksTable::nameOf(qint32 id) const
{
    // ids_ and names_ are filled side by side, so one index reaches both; an unknown id gives -1
    // here and an empty name.
    const qsizetype at = ids_.indexOf(id);
    return at < 0 ? QString() : names_.at(at);
}

void BooksTable::getList(QStringList &names, QList<qint32> &ids, const BuiltInLabels &labels) const
{
    const VDatabase *db = Database();
    if (!db)
        throw VException(QStringLiteral("the books table belongs to no database"));
    if (!db->IsOpen())
        throw VException(QStringLiteral("the database is not open"));
    // The other books follow the built-in ones after a separator.
    bool separatorDue = false;
    // Example: phrase book 5, main dictionary 1 and other book "Alpha" 7 give the names Phrase
    // Book, Main Dictionary, "-", Alpha and the ids 5, 1, -1, 7. The separator is written once,
    // before the first other book, and only when a built-in book came before it.
    for (const Book &book : books_) {
        if (book.kind == Book::Kind::Other) {
            if (separatorDue) {
                names << QStringLiteral("-");
                ids << -1;
                separatorDue = false;
            }
            names << book.name;
        } else {
            names << (book.kind == Book::Kind::PhraseBook ? labels.phraseBook : labels.mainDictionary);
            separatorDue = true;
        }
        ids << book.id;
    }
}
