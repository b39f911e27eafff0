#pragma once

#include "windowbase/SingleWindow.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>

class BooksTable;
class PrefsIntArray;
class QListWidget;
class QPushButton;

// The sheet in which the user ticks the books a lookup searches: a
// window-modal dialog on the main window with a list of check boxes, "All",
// "None", Cancel and OK. OK stores the ticked books in the selected-books
// list (empty when every book is ticked); OK and Cancel both emit
// choiceDone so that the window shows the stored choice in its popup.
// Alt-click (the Option-click of the Mac) on a row gives every book the
// opposite of that row's tick.
class SelectDictionariesWD : public QDialog, public SingleWindow<SelectDictionariesWD> {
    Q_OBJECT
public:
    // instance(): the open sheet, or a new one when none is open. Closing
    // the sheet deletes it.

    // Fills the sheet for the current choice and shows it attached to the
    // window; returns at once.
    void prompt(QWidget *window, const BooksTable &books, std::shared_ptr<PrefsIntArray> selected);
    void prompt(QWidget *window, const QStringList &names, const QList<qint32> &ids,
                std::shared_ptr<PrefsIntArray> selected);

    void setAllSelection(bool state);
    int CountSelected() const;

    // A click on a row of the list; optionDown when Alt was held.
    void DictionariesLIST_CellClick(int row, bool optionDown);
    void OkBTN_Action();
    void CancelBTN_Action();
    void SelectAllBTN_Action();
    void DeselectAllBTN_Action();

    bool isTicked(int row) const;
    QWidget *myWin() const { return myWin_; }
    const QList<qint32> &RecIDs() const { return recIDs_; }
    int nDics() const { return nDics_; }

    QListWidget *DictionariesLIST = nullptr;
    QPushButton *SelectAllBTN = nullptr;
    QPushButton *DeselectAllBTN = nullptr;
    QPushButton *CancelBTN = nullptr;
    QPushButton *OkBTN = nullptr;

signals:
    // OK or Cancel: the popup shows the stored choice again.
    void choiceDone();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    friend SingleWindow<SelectDictionariesWD>;
    explicit SelectDictionariesWD(QWidget *parent = nullptr);
    bool isBookRow(int row) const;

    QPointer<QWidget> myWin_;
    std::shared_ptr<PrefsIntArray> selected_;
    QList<qint32> recIDs_;
    int nDics_ = 0;
};
