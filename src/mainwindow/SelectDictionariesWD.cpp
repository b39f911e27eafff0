/*
 * A sheet of check-box rows, one per book, that reports the ticked books' ids. prompt fills the
 * rows and ticks either the chosen books or all of them. Clicks and Space reach
 * DictionariesLIST_CellClick through the event filter, which ticks one row or all and keeps OK
 * enabled only while a tick remains. OK emits booksChosen with the sorted ids, or with an empty
 * list when every book is ticked, which prompt in turn reads as all books.
 */
#include "mainwindow/SelectDictionariesWD.h"

#include "resources/Locales.h"

#include <QFrame>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace {
const QString kSeparator = QStringLiteral("-");
} // namespace

SelectDictionariesWD::SelectDictionariesWD(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelectDictionariesWD"));
    // close() then deletes the dialog, so OK and Cancel end it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Locales::kSelectDictionariesWDTITLE());
    setFixedSize(400, 300);

    DictionariesLIST = new QListWidget(this);
    DictionariesLIST->setObjectName(QStringLiteral("DictionariesLIST"));
    DictionariesLIST->setGeometry(20, 18, 260, 205);
    // No row is highlighted: a tick is the only mark a row carries.
    DictionariesLIST->setSelectionMode(QAbstractItemView::NoSelection);
    // Room between the rows' check boxes, and between the first and the
    // list's border.
    DictionariesLIST->setSpacing(2);
    DictionariesLIST->viewport()->installEventFilter(this);
    DictionariesLIST->installEventFilter(this);

    SelectAllBTN = new QPushButton(Locales::kSelectDictionariesWDSelectAllLABEL(), this);
    SelectAllBTN->setObjectName(QStringLiteral("SelectAllBTN"));
    SelectAllBTN->setGeometry(300, 18, 80, 20);
    // Off so that Return goes to OK, the default button.
    SelectAllBTN->setAutoDefault(false);
    DeselectAllBTN = new QPushButton(Locales::kSelectDictionariesWDDeselectAllLABEL(), this);
    DeselectAllBTN->setObjectName(QStringLiteral("DeselectAllBTN"));
    DeselectAllBTN->setGeometry(300, 52, 80, 20);
    DeselectAllBTN->setAutoDefault(false);

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("Separator1"));
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(20, 233, 360, 18);

    CancelBTN = new QPushButton(Locales::kSelectDictionariesWDCancelLABEL(), this);
    CancelBTN->setObjectName(QStringLiteral("CancelBTN"));
    CancelBTN->setGeometry(188, 260, 90, 20);
    CancelBTN->setAutoDefault(false);
    OkBTN = new QPushButton(Locales::kSelectDictionariesWDOkLABEL(), this);
    OkBTN->setObjectName(QStringLiteral("OkBTN"));
    OkBTN->setGeometry(290, 260, 90, 20);
    OkBTN->setDefault(true);

    connect(SelectAllBTN, &QPushButton::clicked, this, &SelectDictionariesWD::SelectAllBTN_Action);
    connect(DeselectAllBTN, &QPushButton::clicked, this, &SelectDictionariesWD::DeselectAllBTN_Action);
    connect(CancelBTN, &QPushButton::clicked, this, &SelectDictionariesWD::CancelBTN_Action);
    connect(OkBTN, &QPushButton::clicked, this, &SelectDictionariesWD::OkBTN_Action);
}

void SelectDictionariesWD::prompt(QWidget *window, const QStringList &names, const QList<qint32> &ids,
                                  const QList<qint32> &chosen)
{
    DictionariesLIST->clear();
    for (qsizetype i = 0; i < names.size(); ++i) {
        const bool separator = names.at(i) == kSeparator;
        // The separator row shows neither text nor check box.
        auto *item = new QListWidgetItem(separator ? QString() : names.at(i), DictionariesLIST);
        // Not user-checkable: the view never toggles a check box itself, and every change comes
        // from DictionariesLIST_CellClick or the Select/Deselect buttons.
        item->setFlags(Qt::ItemIsEnabled);
        // A name with no id at its index gets -1 and, like a separator, is no book row: three
        // names and two ids leave the third row out of every count.
        item->setData(Qt::UserRole, separator ? -1 : ids.value(i, -1));
        if (!separator)
            item->setCheckState(Qt::Unchecked);
    }
    // An empty choice stands for all books, as OK reports it.
    if (chosen.isEmpty()) {
        setAllSelection(true);
    } else {
        for (int row = 0; row < DictionariesLIST->count(); ++row)
            if (isBookRow(row) && chosen.contains(bookId(row)))
                DictionariesLIST->item(row)->setCheckState(Qt::Checked);
    }
    OkBTN->setEnabled(true);

    // Re-parenting to another window hides the dialog; open() below shows it again as that
    // window's sheet.
    if (window && window != parentWidget())
        setParent(window, windowFlags() | Qt::Sheet);
    setWindowModality(Qt::WindowModal);
    // open() returns at once; the answer comes only through booksChosen.
    open();
}

qint32 SelectDictionariesWD::bookId(int row) const
{
    const QListWidgetItem *item = DictionariesLIST->item(row);
    // A row out of range, -1 included, counts as no book.
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

bool SelectDictionariesWD::isBookRow(int row) const
{
    return bookId(row) != -1;
}

bool SelectDictionariesWD::isTicked(int row) const
{
    return isBookRow(row) && DictionariesLIST->item(row)->checkState() == Qt::Checked;
}

void SelectDictionariesWD::setAllSelection(bool state)
{
    for (int row = 0; row < DictionariesLIST->count(); ++row)
        if (isBookRow(row))
            DictionariesLIST->item(row)->setCheckState(state ? Qt::Checked : Qt::Unchecked);
}

int SelectDictionariesWD::CountSelected() const
{
    int n = 0;
    for (int row = 0; row < DictionariesLIST->count(); ++row)
        if (isTicked(row))
            ++n;
    return n;
}

int SelectDictionariesWD::bookCount() const
{
    int n = 0;
    for (int row = 0; row < DictionariesLIST->count(); ++row)
        if (isBookRow(row))
            ++n;
    return n;
}

void SelectDictionariesWD::DictionariesLIST_CellClick(int row, bool optionDown)
{
    if (row < 0 || row >= DictionariesLIST->count())
        return;
    // Alt sets every book to the opposite of this row's tick: a ticked row unticks all, and a
    // separator row ticks all.
    if (optionDown)
        setAllSelection(!isTicked(row));
    else if (isBookRow(row))
        DictionariesLIST->item(row)->setCheckState(isTicked(row) ? Qt::Unchecked : Qt::Checked);
    OkBTN->setEnabled(CountSelected() > 0);
}

void SelectDictionariesWD::OkBTN_Action()
{
    QList<qint32> chosen;
    // All ticked sends an empty list. With 5 books and 3 ticked, the 3 ids go out in ascending
    // order.
    if (CountSelected() < bookCount()) {
        for (int row = 0; row < DictionariesLIST->count(); ++row)
            if (isTicked(row))
                chosen.append(bookId(row));
        std::sort(chosen.begin(), chosen.end());
    }
    emit booksChosen(chosen);
    accept();
    close();
}

void SelectDictionariesWD::CancelBTN_Action()
{
    // This is the base reject, because this class's own reject calls here and calling it would
    // loop.
    QDialog::reject();
    close();
}

void SelectDictionariesWD::reject()
{
    // Escape and the window's close box act as Cancel.
    CancelBTN_Action();
}

void SelectDictionariesWD::SelectAllBTN_Action()
{
    setAllSelection(true);
    OkBTN->setEnabled(true);
}

void SelectDictionariesWD::DeselectAllBTN_Action()
{
    setAllSelection(false);
    // With nothing ticked OK is disabled, as it is after a click that leaves no tick.
    OkBTN->setEnabled(false);
}

bool SelectDictionariesWD::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DictionariesLIST->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The click is handled at the release, here alone.
            return true;
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                // The position is in viewport coordinates, as indexAt expects; a release on empty
                // space hits no row.
                const QModelIndex index = DictionariesLIST->indexAt(mouse->position().toPoint());
                if (index.isValid())
                    DictionariesLIST_CellClick(index.row(),
                                               mouse->modifiers().testFlag(Qt::AltModifier));
            }
            // Every release is swallowed, whether from the left button or not.
            return true;
        }
        default:
            break;
        }
    } else if (watched == DictionariesLIST && event->type() == QEvent::KeyPress) {
        // Space toggles the row with the keyboard focus.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space) {
            // currentRow is -1 when there is no current row, which CellClick ignores.
            DictionariesLIST_CellClick(DictionariesLIST->currentRow(),
                                       key->modifiers().testFlag(Qt::AltModifier));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
