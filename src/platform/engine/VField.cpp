/*
 * Binds a field to its table and stores a string value.
 */
#include "platform/engine/VField.h"

VField::VField(VTable &table, const QString &name) : table_(table), name_(name) {}

VField::~VField() = default;

void VField::SetString(const QString &text)
{
    value_ = text;
}
