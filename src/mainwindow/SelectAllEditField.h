#pragma once

#include <QLineEdit>

namespace platform {
class MenuItem;
}

// A one-line edit field with its own Edit > Select All: the item is enabled
// while the text is not wholly selected, and choosing it selects the whole
// text.
class SelectAllEditField : public QLineEdit {
    Q_OBJECT
public:
    explicit SelectAllEditField(QWidget *parent = nullptr);

    // Caret to 0, then the selection over the whole text.
    void selectAll();
    // True when Edit > Select All has something to do.
    bool selectAllEnabled() const;
    // The field's part of the menu-enabling pass while it has the focus.
    void Event_EnableMenuItems(platform::MenuItem &bar) const;
    bool _EditSelectAll_Action();
};
