#pragma once

#include <QString>
#include <vector>

class VDatabase;
class VField;
struct sqlite3;
struct sqlite3_stmt;

// A table of a database. A table class declares its fields as members,
// created in its constructor in column order; every table has the record id
// RecID (an INTEGER PRIMARY KEY) before its own fields.
class VTable {
public:
    explicit VTable(const QString &name);
    virtual ~VTable();
    VTable(const VTable &) = delete;
    VTable &operator=(const VTable &) = delete;

    const QString &Name() const { return name_; }
    const std::vector<VField *> &Fields() const { return fields_; }
    VField *Field(const QString &name) const;

    // The database the table belongs to, or nullptr before it is added to one.
    VDatabase *Database() const { return database_; }

    // Record writing: SetBlank clears the values of every field, the fields
    // take their values, AddRecord writes the record and returns its RecID.
    // The mode of SetBlank is kept for callers; every mode blanks all fields.
    void SetBlank(int mode = 2);
    qint64 AddRecord();

    // The number of records of the table.
    qint64 RecordCount() const;

    // CREATE TABLE for this table.
    QString createStatement() const;

protected:
    // Runs when the database has opened or created its file, on that
    // thread and before anything else may use the database: a table class
    // reads here what it keeps while the file is open. What it raises
    // fails the opening.
    virtual void opened() {}

private:
    // The kinds of field register themselves.
    friend class VDateTime;
    friend class VObjectPtr;
    friend class VString;
    friend class VVarChar;
    friend class VDatabase;
    void registerField(VField *field);
    void attach(VDatabase *database) { database_ = database; }
    // The connection of the database's open file (and whether it is open
    // read-only), from when it opens until it closes: what the table's
    // statements run on.
    void connected(sqlite3 *connection, bool readOnly);
    // Finalizes the table's statements; the file is closed.
    void disconnected();

    QString name_;
    std::vector<VField *> fields_;
    VDatabase *database_ = nullptr;
    sqlite3 *connection_ = nullptr;
    bool readOnly_ = false;
    sqlite3_stmt *insert_ = nullptr;
};
