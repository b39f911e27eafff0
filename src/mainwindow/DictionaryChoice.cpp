/*
 * Keeps the dictionary popup and the list of selected book ids in step. updateChooseDictFilePOP()
 * rebuilds the rows and rowForSelection() maps the list to a row. setChooseFileDictPopSelection()
 * selects that row without signals, and chooseDictFilePOP_Change() turns the user's row back into
 * the list. The two fixed items and their separators are added first, so that row 0, row 2 and the
 * first book row match kAllRow, kSomeRow and kFirstBookRow.
 */
#include "mainwindow/DictionaryChoice.h"

#include "prefs/PrefsIntArray.h"
#include "resources/Locales.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace DictionaryChoice {

void updateChooseDictFilePOP(QComboBox &popup, const QStringList &names, const QList<qint32> &ids,
                             const QList<qint32> &selected)
{
    // Adding the first row selects it and clearing deselects; the combo box
    // reports both as index changes. They are not the user's choice and
    // must not reach the owner's handlers.
    const QSignalBlocker blocker(popup);
    popup.clear();
    popup.addItem(Locales::kMainWDchooseDictFilePOP1());
    popup.insertSeparator(popup.count());
    popup.addItem(Locales::kMainWDchooseDictFilePOP4());
    popup.insertSeparator(popup.count());
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i) == QLatin1String("-"))
            popup.insertSeparator(popup.count());
        else
            popup.addItem(names.at(i), ids.value(i, -1));
    }
    popup.setCurrentIndex(-1);
    // Passing -1 as the current row makes a single id that no row carries fall back to kAllRow.
    popup.setCurrentIndex(rowForSelection(popup, selected, -1));
}

int rowForSelection(const QComboBox &popup, const QList<qint32> &selected, int currentRow)
{
    if (selected.isEmpty())
        return kAllRow;
    if (selected.size() >= 2)
        return kSomeRow;
    // Separator rows carry no data, so the validity check skips them. Example: selected {7} picks
    // the first row whose data is 7.
    for (int row = kFirstBookRow; row < popup.count(); ++row) {
        const QVariant tag = popup.itemData(row);
        if (tag.isValid() && tag.toInt() == selected.first())
            return row;
    }
    return currentRow < 0 ? kAllRow : currentRow;
}

void setChooseFileDictPopSelection(QComboBox &popup, const QList<qint32> &selected)
{
    const QSignalBlocker blocker(popup);
    popup.setCurrentIndex(rowForSelection(popup, selected, popup.currentIndex()));
}

Choice chooseDictFilePOP_Change(const QComboBox &popup, PrefsIntArray &selected)
{
    const int row = popup.currentIndex();
    if (row < 0)
        return Choice::Nothing;
    if (row == kAllRow) {
        // An empty list stands for all the books.
        selected.arr = {};
        return Choice::AllBooks;
    }
    // The list stays as it is here; the caller's sheet edits it.
    if (row == kSomeRow)
        return Choice::OpenSheet;
    const QVariant tag = popup.itemData(row);
    if (!tag.isValid())
        return Choice::Nothing;
    // The whole list is replaced by that one id.
    selected.arr = QList<qint32>{qint32(tag.toInt())};
    return Choice::OneBook;
}

} // namespace DictionaryChoice
