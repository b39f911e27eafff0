#pragma once

#include <QString>
#include <QVariant>

class VTable;

// A field of a table. Field objects are members of their table's class and
// are created in the table's constructor, in column order; together they
// make up the table's schema (the lengths and flags the constructors of
// the kinds of field take are kept for callers: a column holds any text up
// to VDatabase::kMaxValueBytes). Each field also holds the value of the record
// being written (SetBlank, SetString, AddRecord on the table).
class VField {
public:
    virtual ~VField();
    VField(const VField &) = delete;
    VField &operator=(const VField &) = delete;

    const QString &Name() const { return name_; }
    VTable &table() const { return table_; }

    // A calculated field is computed by the engine from the other fields
    // of the record and is never written directly.
    virtual bool isCalculated() const { return false; }

    // The value of the record being written; a blank record has null in
    // every field.
    virtual void SetBlank() { value_ = QVariant(); }
    void SetString(const QString &text);
    QString GetString() const { return value_.toString(); }
    const QVariant &storedValue() const { return value_; }

    // The column's definition in CREATE TABLE.
    virtual QString columnDefinition() const = 0;

protected:
    // The field of the table; each kind of field registers itself with
    // its table once it is made (VTable::registerField), so that the
    // table's fields stand in the order they are made.
    VField(VTable &table, const QString &name);
    void setStoredValue(const QVariant &value) { value_ = value; }

private:
    VTable &table_;
    QString name_;
    QVariant value_;
};
