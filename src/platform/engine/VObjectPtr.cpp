/*
 * Registers the pointer field with its table and defines its column as an INTEGER that references
 * the target table's RecID.
 */
#include "platform/engine/VObjectPtr.h"

#include "platform/engine/VTable.h"

VObjectPtr::VObjectPtr(VTable &table, const QString &name, VTable &target)
    : VField(table, name), target_(target)
{
    table.registerField(this);
}

QString VObjectPtr::columnDefinition() const
{
    return QStringLiteral("[%1] INTEGER REFERENCES [%2](RecID)").arg(Name(), target_.Name());
}
