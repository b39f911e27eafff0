#pragma once

#include "platform/engine/VField.h"

// A field that points to a record of another table: its value is that
// record's RecID, so that statements compare it with RecID.
class VObjectPtr : public VField {
public:
    VObjectPtr(VTable &table, const QString &name, VTable &target, int onDeletion = 2,
               int flags = 0);

    VTable &target() const { return target_; }
    int onDeletion() const { return onDeletion_; }

    void SetValue(qint64 recId) { setStoredValue(recId); }
    qint64 Value() const { return storedValue().toLongLong(); }

    QString columnDefinition() const override;

private:
    VTable &target_;
    int onDeletion_;
};
