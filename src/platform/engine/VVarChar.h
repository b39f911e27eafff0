#pragma once

#include "platform/engine/VField.h"

// A text field of at most maxLength characters. Text fields sort with the
// dictionary collation (see SqliteExtensions.h).
class VVarChar : public VField {
public:
    VVarChar(VTable &table, const QString &name, int maxLength, int flags = 0);

    QString columnDefinition() const override;
};
