#include "platform/engine/VField.h"

#include "platform/engine/VTable.h"

VField::VField(VTable &table, const QString &name, Kind kind, int maxLength, int flags)
    : table_(table), name_(name), kind_(kind), maxLength_(maxLength), flags_(flags)
{
    table.registerField(this);
}

VField::~VField() = default;

void VField::SetString(const QString &text)
{
    value_ = text;
}
