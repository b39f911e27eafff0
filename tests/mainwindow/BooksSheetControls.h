#pragma once

#include "mainwindow/SelectDictionariesWD.h"
#include "support/Controls.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

// The book selection sheet's controls, found by their object names.
namespace sheetcontrols {

inline QListWidget *bookList(const SelectDictionariesWD *sheet)
{
    return testsupport::control<QListWidget>(sheet, QStringLiteral("DictionariesLIST"));
}
// "SelectAllBTN", "DeselectAllBTN", "CancelBTN" or "OkBTN".
inline QPushButton *button(const SelectDictionariesWD *sheet, const char *name)
{
    return testsupport::control<QPushButton>(sheet, QString::fromLatin1(name));
}
// The book's id on a row; -1 on the separator.
inline qint32 bookId(const SelectDictionariesWD *sheet, int row)
{
    return bookList(sheet)->item(row)->data(Qt::UserRole).toInt();
}
inline bool isTicked(const SelectDictionariesWD *sheet, int row)
{
    return bookList(sheet)->item(row)->checkState() == Qt::Checked;
}
// A click on a row, as the user clicks it.
inline void clickRow(const SelectDictionariesWD *sheet, int row, Qt::KeyboardModifiers modifiers = {})
{
    QListWidget *list = bookList(sheet);
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
}

} // namespace sheetcontrols
