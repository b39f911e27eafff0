/*
 * Keeps a date and a time separately and, after each change to either, writes them together as one
 * "yyyy-MM-dd HH:mm:ss" text value; Value parses that text back.
 */
#include "platform/engine/VDateTime.h"

#include "platform/engine/VTable.h"

VDateTime::VDateTime(VTable &table, const QString &name, int) : VField(table, name)
{
    table.registerField(this);
}

void VDateTime::SetDate(int year, int month, int day)
{
    date_ = QDate(year, month, day);
    store();
}

void VDateTime::SetTime(int hour, int minute, int second)
{
    time_ = QTime(hour, minute, second);
    store();
}

QDateTime VDateTime::Value() const
{
    return QDateTime::fromString(GetString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void VDateTime::SetBlank()
{
    date_ = QDate();
    time_ = QTime(0, 0);
    VField::SetBlank();
}

void VDateTime::store()
{
    // Without a valid date the stored value is null, even when a time is set.
    if (!date_.isValid()) {
        setStoredValue(QVariant());
        return;
    }
    // An invalid time, such as SetTime(25, 0, 0), is stored as midnight.
    setStoredValue(QDateTime(date_, time_.isValid() ? time_ : QTime(0, 0))
                       .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

QString VDateTime::columnDefinition() const
{
    return QStringLiteral("[%1] TEXT").arg(Name());
}
