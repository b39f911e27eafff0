/*
 * Tests the book list that BooksTable::getList builds. Each case fills a fresh temporary database
 * through bookList, adding books in order so their ids run 1, 2, and so on, then compares the
 * parallel names and ids lists. The expected order puts "Phrase Book" before "Main Dictionary".
 * After them comes a "-" row with id -1, then the other books by name. Other tests read a fixture
 * file, and list books on the GUI thread while another thread runs lookups on the same database.
 */
#include "LookupDatabase.h"
#include "dictionary/EIdb.h"
#include "platform/engine/DatabaseKey.h"
#include "platform/engine/VException.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {
// Holds names and ids in step, index for index, as getList appended them.
struct List {
    QStringList names;
    QList<qint32> ids;
};

// A database with the given books, added in this order (ids 1, 2, ...).
List bookList(const QStringList &books, int calls = 1, const BooksTable::BuiltInLabels &labels = {})
{
    // Only when the variable DatabaseKey reads is empty does the build's data directory go into
    // DICTIONARY_DATA_DIR, so a setting from the environment wins.
    if (qEnvironmentVariableIsEmpty(DatabaseKey::kEnvironmentVariable))
        qputenv("DICTIONARY_DATA_DIR", BUILD_DATA_DIR);
    // The directory and its database file are removed when the helper returns, after the list has
    // been copied out.
    QTemporaryDir dir;
    EIdb db(dir.filePath(QStringLiteral("books.vdb")));
    for (const QString &b : books)
        db.booksT->add(b, QDateTime::currentDateTime());
    List list;
    // getList appends to the lists it is given, so a calls value of 2 yields the list twice.
    for (int i = 0; i < calls; ++i)
        db.booksT->getList(list.names, list.ids, labels);
    return list;
}
} // namespace

TEST(BookList, Cases)
{
    struct Case {
        const char *name;
        QStringList books;
        QStringList names;
        QList<qint32> ids;
    };
    // In the second case, "medicine" sorts between "Botany" and "Zoology" regardless of case. The
    // ids 3, 5, 1 follow the sorted names, not the order the books were added.
    const Case cases[] = {
        {"both built-in books only: two rows, no separator",
         {"Main Dictionary", "Phrase Book"}, {"Phrase Book", "Main Dictionary"}, {2, 1}},
        {"other books follow the separator by name, each with its own id",
         {"Zoology", "Phrase Book", "Botany", "Main Dictionary", "medicine"},
         {"Phrase Book", "Main Dictionary", "-", "Botany", "medicine", "Zoology"}, {2, 4, -1, 3, 5, 1}},
        {"only the main dictionary: its own row, then the others (mended)",
         {"Main Dictionary", "Idioms"}, {"Main Dictionary", "-", "Idioms"}, {1, -1, 2}},
        {"only the phrase book (mended)",
         {"Phrase Book"}, {"Phrase Book"}, {1}},
        {"no built-in books: the other books are still listed (mended)",
         {"Idioms", "Technical Terms"}, {"Idioms", "Technical Terms"}, {1, 2}},
        {"no books", {}, {}, {}},
    };
    for (const Case &c : cases) {
        const List list = bookList(c.books);
        EXPECT_EQ(list.names, c.names) << c.name;
        EXPECT_EQ(list.ids, c.ids) << c.name;
    }
}

TEST(BookList, AppendsWithoutClearing)
{
    // Two calls on the same lists: the second copy of the four rows follows the first, and nothing
    // is removed.
    const List list = bookList({"Main Dictionary", "Phrase Book", "Idioms"}, 2);
    EXPECT_EQ(list.names, (QStringList{"Phrase Book", "Main Dictionary", "-", "Idioms",
                                       "Phrase Book", "Main Dictionary", "-", "Idioms"}));
    EXPECT_EQ(list.ids, (QList<qint32>{2, 1, -1, 3, 2, 1, -1, 3}));
}

TEST(BookList, BuiltInBooksShowTheirLabels)
{
    // The first label shows in place of "Phrase Book", the second in place of "Main Dictionary".
    const List list = bookList({"Main Dictionary", "Phrase Book"}, 1,
                               {QStringLiteral("Frasario"), QStringLiteral("Dizionario principale")});
    EXPECT_EQ(list.names, (QStringList{"Frasario", "Dizionario principale"}));
}

TEST(BookList, FixtureDatabase)
{
    if (qEnvironmentVariableIsEmpty(DatabaseKey::kEnvironmentVariable))
        qputenv("DICTIONARY_DATA_DIR", BUILD_DATA_DIR);
    EIdb db;
    db.Open(QStringLiteral(BUILD_BIN_DIR "/../tests/fixture.vdb"));
    QStringList names;
    QList<qint32> ids;
    db.booksT->getList(names, ids, {});
    EXPECT_EQ(names, (QStringList{"Phrase Book", "Main Dictionary", "-", "Idioms", "Technical Terms"}));
    // Ids 4 then 3 show the fixture's other books are ordered by name, not by id.
    EXPECT_EQ(ids, (QList<qint32>{2, 1, -1, 4, 3}));
}

// The main window, the selection sheet and the start-up ask for the book
// list on the GUI thread while the lookup thread runs statements on the
// same database: the list kept from the opening runs none.
TEST(BookList, IsListedWhileLookupsRunOnAnotherThread)
{
    if (qEnvironmentVariableIsEmpty(DatabaseKey::kEnvironmentVariable))
        qputenv("DICTIONARY_DATA_DIR", BUILD_DATA_DIR);
    LookupDatabase database({{"Main Dictionary", "Haus", "house", ""},
                             {"Phrase Book", "guten Tag", "good day", ""},
                             {"Idioms", "Hals über Kopf", "head over heels", ""}});
    EIdb &db = database.db();
    std::atomic<bool> done = false;
    std::atomic<bool> failed = false;
    std::atomic<int> lookups = 0;
    // Every lookup should match "Haus" and "Hals über Kopf", exactly 2 records. Any other count,
    // or a VException, marks the run failed.
    std::thread lookupThread([&] {
        try {
            while (!done) {
                auto cursor = db.SqlSelect(QStringLiteral(
                    "SELECT d.original FROM [Dictionary] d, [books] b WHERE d.myBook=b.RecID AND "
                    "(d.searchIn REGEX 'h(a|á)') ORDER BY d.myBook, d.original"));
                if (cursor->RecordCount() != 2)
                    failed = true;
                ++lookups;
            }
        } catch (const VException &) {
            failed = true;
        }
    });
    // The list is asked for until some lookups have run meanwhile.
    bool same = true;
    // Stops at the first wrong list or failure. Otherwise it lists at least 100 times and keeps
    // going until at least 3 lookups have finished. For example, if 3 lookups are done after 40
    // listings, it still runs to 100.
    for (int listed = 0; same && !failed && (lookups < 3 || listed < 100); ++listed) {
        QStringList names;
        QList<qint32> ids;
        db.booksT->getList(names, ids, {});
        same = names == QStringList{"Phrase Book", "Main Dictionary", "-", "Idioms"}
            && ids == QList<qint32>{2, 1, -1, 3};
    }
    // The thread captures these locals by reference, so it must be stopped and joined before they
    // are checked and go out of scope.
    done = true;
    lookupThread.join();
    EXPECT_TRUE(same);
    EXPECT_FALSE(failed);
}
