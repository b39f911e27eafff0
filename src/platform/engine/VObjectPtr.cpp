#include "platform/engine/VObjectPtr.h"

#include "platform/engine/VTable.h"

VObjectPtr::VObjectPtr(VTable &table, const QString &name, VTable &target, int onDeletion,
                       int flags)
    : VField(table, name, Kind::ObjectPtr, 0, flags), target_(target), onDeletion_(onDeletion)
{
}

QString VObjectPtr::columnDefinition() const
{
    return QStringLiteral("[%1] INTEGER REFERENCES [%2](RecID)").arg(Name(), target_.Name());
}
