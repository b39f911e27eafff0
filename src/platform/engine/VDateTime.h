#pragma once

#include "platform/engine/VField.h"

#include <QDateTime>

// A date and time, stored as text "yyyy-MM-dd HH:mm:ss" (so that it sorts
// and compares in time order).
class VDateTime : public VField {
public:
    VDateTime(VTable &table, const QString &name, int flags = 0);

    void SetDate(int year, int month, int day);
    void SetTime(int hour, int minute, int second);
    QDateTime Value() const;
    void SetBlank() override;

    QString columnDefinition() const override;

private:
    QDate date_;
    QTime time_{0, 0};
    void store();
};
