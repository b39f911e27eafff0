#pragma once

#include <QList>
#include <QStringList>

class QComboBox;
class PrefsIntArray;

// The dictionary popup of the main window and the selected books: its rows
// are "all the dictionaries", a separator, "some dictionaries", a separator,
// then the book list (a "-" entry becomes a separator; every other row
// carries its book id as its data).
namespace DictionaryChoice {

inline constexpr int kAllRow = 0;
inline constexpr int kSomeRow = 2;
inline constexpr int kFirstBookRow = 4;

// Rebuilds the popup's rows from the book list and selects the row of the
// selected books. Never changes `selected`.
void updateChooseDictFilePOP(QComboBox &popup, const QStringList &names, const QList<qint32> &ids,
                             const QList<qint32> &selected);

// The row that shows the selected books: row 0 for none, row 2 for two or
// more, the book's row for one. For one id that no row carries: row 0 when
// the popup has no selection (`currentRow` -1), else `currentRow`.
int rowForSelection(const QComboBox &popup, const QList<qint32> &selected, int currentRow);

// Selects the row for the selected books without reporting a change.
void setChooseFileDictPopSelection(QComboBox &popup, const QList<qint32> &selected);

// What the user's choice of a row means.
enum class Choice {
    Nothing,    // no row (or a row without a book id): the list stays
    AllBooks,   // the list was emptied
    OneBook,    // the list became that book's id alone
    OpenSheet,  // "some dictionaries": the caller opens the selection sheet
};

// Applies the user's choice of the popup's selected row to `selected`.
Choice chooseDictFilePOP_Change(const QComboBox &popup, PrefsIntArray &selected);

} // namespace DictionaryChoice
