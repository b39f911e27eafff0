#include "platform/engine/VField.h"

#include "platform/engine/VTable.h"

VField::VField(VTable &table, const QString &name) : table_(table), name_(name)
{
    table.registerField(this);
}

VField::~VField() = default;

void VField::SetString(const QString &text)
{
    value_ = text;
}
