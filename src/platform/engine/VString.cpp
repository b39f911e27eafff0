/*
 * Defines a text column with the engine's collation; a calculated field becomes a stored generated
 * column whose expression SqlTranslator builds from the calculation.
 */
#include "platform/engine/VString.h"

#include "platform/engine/SqlTranslator.h"
#include "platform/engine/SqliteExtensions.h"
#include "platform/engine/VTable.h"

VString::VString(VTable &table, const QString &name, int, int, const QString &calculation)
    : VField(table, name), calculation_(calculation)
{
    table.registerField(this);
}

QString VString::columnDefinition() const
{
    QString definition = QStringLiteral("[%1] TEXT COLLATE %2")
                             .arg(Name(), QLatin1String(engine::kCollationName));
    // Only a non-empty calculation adds the clause, and AddRecord leaves such fields out of its
    // INSERT.
    if (isCalculated()) {
        definition += QStringLiteral(" GENERATED ALWAYS AS (%1) STORED")
                          .arg(SqlTranslator::translateCalculation(calculation_));
    }
    return definition;
}
