#pragma once

#include "windowbase/SingleWindow.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QListWidget;
class QPushButton;

// The sheet in which the user ticks the books a lookup searches: a
// window-modal dialog on the main window with a list of check boxes, "All",
// "None", Cancel and OK. OK hands the ticked books on (booksChosen); Cancel,
// Escape and the close box hand nothing on. Either way the sheet then
// finishes (QDialog::finished) and is deleted. Alt-click (the Option-click
// of the Mac) on a row gives every book the opposite of that row's tick.
// Each row carries its book's id as its Qt::UserRole data, -1 on the
// separator. Its controls are its own; each carries an object name.
class SelectDictionariesWD : public QDialog, public SingleWindow<SelectDictionariesWD> {
    Q_OBJECT
public:
    // instance(): the open sheet, or a new one when none is open. Closing
    // the sheet deletes it.

    // Fills the sheet with the books of a book list (names and ids, -1 on
    // the separator), the chosen ones ticked (every book when none is
    // chosen), and shows it attached to the window; returns at once.
    void prompt(QWidget *window, const QStringList &names, const QList<qint32> &ids, const QList<qint32> &chosen);

signals:
    // OK: the ids of the ticked books in ascending order; none when every
    // book is ticked.
    void booksChosen(const QList<qint32> &books);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    friend SingleWindow<SelectDictionariesWD>;
    explicit SelectDictionariesWD(QWidget *parent = nullptr);

    // The book's id on a row; -1 on the separator and outside the list.
    qint32 bookId(int row) const;
    bool isBookRow(int row) const;
    bool isTicked(int row) const;
    void setAllSelection(bool state);
    int CountSelected() const;
    int bookCount() const;

    // A click on a row of the list; optionDown when Alt was held.
    void DictionariesLIST_CellClick(int row, bool optionDown);
    void OkBTN_Action();
    void CancelBTN_Action();
    void SelectAllBTN_Action();
    void DeselectAllBTN_Action();

    // The controls, each with its name as object name.
    QListWidget *DictionariesLIST = nullptr;
    QPushButton *SelectAllBTN = nullptr;
    QPushButton *DeselectAllBTN = nullptr;
    QPushButton *CancelBTN = nullptr;
    QPushButton *OkBTN = nullptr;
};
