#pragma once

#include "platform/engine/VField.h"

// A field that points to a record of another table: its value is that
// record's RecID, so that statements compare it with RecID.
class VObjectPtr : public VField {
public:
    VObjectPtr(VTable &table, const QString &name, VTable &target);

    void SetValue(qint64 recId) { setStoredValue(recId); }

    QString columnDefinition() const override;

private:
    VTable &target_;
};
