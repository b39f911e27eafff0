/*
 * Emits Change on every user activation, reselection included, and spots separator rows by their
 * accessible description.
 */
#include "mainwindow/SafePopupMenu.h"

#include <QAbstractItemModel>

SafePopupMenu::SafePopupMenu(QWidget *parent) : ElidingPopup(parent)
{
    connect(this, &QComboBox::activated, this, [this](int) { emit Change(); });
}

bool SafePopupMenu::isSeparator(int row) const
{
    return itemData(row, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}
