#pragma once

#include "platform/engine/VField.h"

// A field that points to a record of another table: its value is that
// record's RecID, so that statements compare it with RecID. What a
// deletion does and the flags are kept for callers (nothing is deleted).
class VObjectPtr : public VField {
public:
    VObjectPtr(VTable &table, const QString &name, VTable &target, int onDeletion = 2,
               int flags = 0);

    void SetValue(qint64 recId) { setStoredValue(recId); }

    QString columnDefinition() const override;

private:
    VTable &target_;
};
