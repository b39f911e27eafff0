#pragma once

#include "platform/engine/VField.h"

// A text field. With a calculation it is computed by the engine from the
// other fields of the same record whenever the record is written, and
// stored with it: the calculation understands field names, text literals,
// LOWER (Unicode lower case) and CONCAT (missing values count as empty).
class VString : public VField {
public:
    VString(VTable &table, const QString &name, int maxLength, int flags = 0,
            const QString &calculation = QString());

    bool isCalculated() const override { return !calculation_.isEmpty(); }
    QString columnDefinition() const override;

private:
    QString calculation_;
};
