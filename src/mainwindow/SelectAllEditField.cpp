/*
 * A line edit whose Select All also drives that menu item's enabled state.
 */
#include "mainwindow/SelectAllEditField.h"

#include "platform/gui/MenuItem.h"
#include "platform/gui/MenuNames.h"

SelectAllEditField::SelectAllEditField(QWidget *parent) : QLineEdit(parent) {}

void SelectAllEditField::selectAll()
{
    setCursorPosition(0);
    setSelection(0, int(text().size()));
}

bool SelectAllEditField::selectAllEnabled() const
{
    // Only the lengths are compared: with the text empty both are 0, so the item is disabled.
    return selectedText().size() != text().size();
}

void SelectAllEditField::Event_EnableMenuItems(platform::MenuItem &bar) const
{
    if (platform::MenuItem *item = bar.find(MenuName::EditSelectAll))
        item->setEnabled(selectAllEnabled());
}

bool SelectAllEditField::_EditSelectAll_Action()
{
    selectAll();
    return false;
}
