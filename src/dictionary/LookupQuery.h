#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/engine/SearchRequest.h"

// Turns a query into the lookup's SQL statement: escaping of the characters
// that regular expressions treat specially, accent folding, lower-casing,
// the book filter and the condition of each kind of search.
namespace LookupQuery {

// Rows of the kind-of-search popup; row 1 is a separator.
enum KindRow { BeginWith = 0, Separator = 1, Equal = 2, Contain = 3 };

// The row the lookup runs with: 0, 2 or 3. The separator row and rows
// outside 0 to 3 run as "begin with".
int effectiveKindRow(int row);

// Whether c is one of \ . + * ? ^ $ { } ( ) [ ] | ' ", which escapeString
// escapes.
bool isSpecialCharacter(QChar c);

// A backslash before each special character of the text as UTF-8 will
// carry it (a lone surrogate is "?" there, and is escaped).
QString escapeString(const QString &s);

// The longest query looked up, in UTF-16 code units: far beyond any word or
// phrase, and short enough that every kind of search on any letters stays
// within the regular-expression engine's size limit (some 1,500 vowels).
inline constexpr int kMaxQueryLength = 1000;

// Every vowel, n, c, y (either case, with or without the accents the
// groups list), "ss" and "ß" replaced by its group, e.g. "haus" ->
// "h(a|á|à|â|ä|ã|å)(u|ú|ù|û|ü)s".
QString foldAccents(const QString &escaped);

// The trimmed query escaped, folded and lower-cased.
QString searchPattern(const QString &query);

// "(d.myBook=3 OR d.myBook=7) AND ", or nothing when no book is selected.
QString bookFilter(const QList<qint32> &books);

// The REGEX patterns of a kind of search on the search pattern, as the
// condition writes them: a record is found when any of them matches.
QStringList patterns(int kindRow, const QString &pattern);

// The text condition of a kind of search on the search pattern.
QString condition(int kindRow, const QString &pattern);

// The whole statement for a query (already trimmed), a kind row and books.
QString statement(const QString &query, int kindRow, const QList<qint32> &books);

inline constexpr const char *kStatementPrefix =
    "SELECT d.original, d.myBook, d.translated, b.bookName, d.searchAlt "
    "FROM [Dictionary] d, [books] b WHERE d.myBook=b.RecID AND ";
// Every lookup matches this column of the dictionary table and orders its
// records by these columns of it: the statement's ORDER BY, and the order
// the database prepares for it when it opens (EIdb), come from here alone.
// A statement ordered otherwise is sorted whole by the engine.
inline constexpr const char *kSearchTable = "Dictionary";
inline constexpr const char *kSearchColumn = "searchIn";
// The columns of the search table a lookup reads, in the order of its
// select list: original, myBook, translated, searchAlt.
const QStringList &readColumns();
const QStringList &orderColumns();

// " ORDER BY d.myBook, d.original": the order columns of the table "d".
QString orderBy();

// What the statement asks, handed to the database as a search (the same
// records in the same order): the query (already trimmed) of a kind over
// the books (every book when empty); bookIds are the database's books.
SearchRequest request(const QString &query, int kindRow, const QList<qint32> &books,
                      const QList<qint32> &bookIds);

} // namespace LookupQuery
