#pragma once

#include "windowbase/ElidingPopup.h"

// A popup menu that reports the user's choice of a row also when the row
// chosen is the one already selected: the dictionary popup opens the book
// selection sheet again when "some dictionaries" is chosen a second time.
// It reports through Qt's `activated` signal, which the combo box emits for
// every choice the user makes; a selection made by code (setCurrentIndex,
// adding the first row, clearing) reports nothing, so rebuilding the rows
// can never change what the owner stores. A row wider than the popup shows
// cut with an ellipsis.
class SafePopupMenu : public ElidingPopup {
    Q_OBJECT
public:
    explicit SafePopupMenu(QWidget *parent = nullptr);

    // The selected row, -1 when none.
    int ListIndex() const { return currentIndex(); }
    void setListIndex(int row) { setCurrentIndex(row); }
    int ListCount() const { return count(); }
    // The row's tag; an invalid QVariant when it has none.
    QVariant RowTag(int row) const { return itemData(row); }
    bool isSeparator(int row) const;

signals:
    // The user chose a row, the selected one included.
    void Change();
};
