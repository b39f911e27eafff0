/*
 * Builds the Dictionary table's fields, linking myBook to the books table, and adds one entry
 * record per call.
 */
#include "dictionary/DicTable.h"

#include "dictionary/BooksTable.h"

// searchIn is filled by the engine from its expression, the lower-cased headword, translation and
// search keys joined by blanks.
DicTable::DicTable(BooksTable &books)
    : VTable(QStringLiteral("Dictionary")),
      original(*this, QStringLiteral("original"), 100),
      translated(*this, QStringLiteral("translated"), 400),
      searchAlt(*this, QStringLiteral("searchAlt"), 255),
      searchIn(*this, QStringLiteral("searchIn"), 757, 10,
               QStringLiteral("LOWER(CONCAT(original,' ',translated,' ',searchAlt))")),
      myBook(*this, QStringLiteral("myBook"), books)
{
}

qint64 DicTable::add(const QString &originalText, const QString &translatedText,
                     const QString &searchAltText, qint32 book)
{
    SetBlank(2);
    original.SetString(originalText);
    translated.SetString(translatedText);
    // An empty value is not set, so searchAlt keeps what SetBlank gave it.
    if (!searchAltText.isEmpty())
        searchAlt.SetString(searchAltText);
    myBook.SetValue(book);
    return AddRecord();
}
