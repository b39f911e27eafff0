/*
 * Registers the field with its table and defines a TEXT column with the engine's collation; the
 * length and flags are not used.
 */
#include "platform/engine/VVarChar.h"

#include "platform/engine/SqliteExtensions.h"
#include "platform/engine/VTable.h"

VVarChar::VVarChar(VTable &table, const QString &name, int, int) : VField(table, name)
{
    table.registerField(this);
}

QString VVarChar::columnDefinition() const
{
    return QStringLiteral("[%1] TEXT COLLATE %2").arg(Name(), QLatin1String(engine::kCollationName));
}
