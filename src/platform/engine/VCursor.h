#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class StatementPool;

// One value of a record as a cursor keeps it: null, an integer, a real or a
// text (text and blobs, in UTF-8 as the engine holds them; made a QString
// only when it is read as one). Lighter than a QVariant for the many values
// a lookup reads.
struct CursorValue {
    enum class Type : unsigned char { Null, Integer, Real, Text };

    CursorValue() = default;
    explicit CursorValue(qint64 value) : type(Type::Integer), integer(value) {}
    explicit CursorValue(double value) : type(Type::Real), real(value) {}
    explicit CursorValue(QByteArray utf8) : type(Type::Text), text(std::move(utf8)) {}

    QVariant variant() const;

    Type type = Type::Null;
    union {
        qint64 integer = 0;
        double real;
    };
    QByteArray text;
};

// One column of the current record of a cursor, read as text.
class VCursorVarChar {
public:
    explicit VCursorVarChar(const CursorValue &value);
    QString GetString() const { return value_; }
    QString Value() const { return value_; }
    bool IsNull() const { return null_; }

private:
    QString value_;
    bool null_;
};

// One column of the current record of a cursor, read as a 32-bit integer.
class VCursorULong {
public:
    explicit VCursorULong(const CursorValue &value)
        : value_(static_cast<qint32>(value.type == CursorValue::Type::Integer ? value.integer
                                                                                : value.variant().toLongLong())),
          null_(value.type == CursorValue::Type::Null)
    {
    }
    qint32 Value() const { return value_; }
    bool IsNull() const { return null_; }

private:
    qint32 value_;
    bool null_;
};

// The result of SqlSelect: its records in the statement's order, read one
// at a time. The cursor stands on its first record when it is returned
// (Position 1), or on none (Position 0) when the result is empty.
// RecordCount counts the whole result; only the first records are kept in
// memory, so a large result costs no more memory than a small one. Each
// cursor owns its own statement: several cursors on one database can be
// open at once, and a cursor stays valid after its database object is gone.
class VCursor {
public:
    ~VCursor();
    VCursor(const VCursor &) = delete;
    VCursor &operator=(const VCursor &) = delete;

    // How the engine found the records of the statement, fastest last.
    enum class Plan {
        Scan,       // every record read and every condition checked on it
        Restricted, // only the records the search index found read
        Ordered,    // restricted, and only the first records sorted; the
                    // others are counted without sorting
        Decided,    // the index decided the REGEX conditions: counted
                    // without reading the records, the first ones sorted
    };
    Plan plan() const { return plan_; }
    // "scan", "restricted", "ordered" or "decided".
    static const char *planName(Plan plan);

    qint64 RecordCount();
    bool FirstRecord();
    bool NextRecord();
    // 1-based number of the current record; 0 when there is none.
    qint64 Position() const { return position_; }

    int ColumnCount() const { return columnCount_; }

    // Fields of the current record by 1-based column of the select list.
    VCursorVarChar VarCharField(int column) const;
    VCursorULong ULongField(int column) const;
    QVariant value(int column) const;
    // The UTF-8 bytes of a text field as the engine holds them (empty for
    // a field of another kind), without making a QString of them. They may
    // be the database's own memory: keep them no longer than the cursor.
    const QByteArray &Utf8Field(int column) const;

private:
    friend class VDatabase;
    VCursor(std::shared_ptr<sqlite3> connection, sqlite3_stmt *statement, Plan plan = Plan::Scan);
    // A cursor of count records whose first records are given, kept as
    // they are (columnCount values each, one record after another); the
    // statement of the whole result is made by makeWhole only when a
    // reader goes past them.
    VCursor(std::shared_ptr<sqlite3> connection, int columnCount, Plan plan, qint64 count,
            std::vector<CursorValue> first, std::shared_ptr<const void> firstFrom,
            std::function<sqlite3_stmt *()> makeWhole, std::shared_ptr<const void> wholeBound);

    // The value of the 1-based column of the current record; raises for
    // none.
    const CursorValue &field(int column) const;
    // Moves the statement to the 1-based record n; false past the last.
    bool seek(qint64 n);
    bool stepStatement();
    // Appends the statement's record to values, one value a column.
    void readRow(std::vector<CursorValue> &values) const;
    // Keeps the statement's record when it is one of the first records.
    void keepRow();

    // A cursor whose count is known in advance and whose first records
    // come from a statement over just those records (the same statement
    // restricted to them): once that statement ends, the whole statement
    // goes on from the same record.
    void setPrefix(qint64 count, qint64 prefixRecords, std::function<sqlite3_stmt *()> makeWhole,
                   std::shared_ptr<const void> wholeBound);

    // Ends the statement: gives it back to pool_ when set, finalizes it
    // otherwise.
    void release(sqlite3_stmt *statement) const;

    std::shared_ptr<sqlite3> connection_;
    std::shared_ptr<StatementPool> pool_; // where the statement goes back to, when set
    Plan plan_;
    std::shared_ptr<const void> bound_; // data bound to the statement by pointer
    sqlite3_stmt *statement_ = nullptr;
    std::function<sqlite3_stmt *()> makeWhole_; // the whole statement, while statement_ is the prefix
    std::shared_ptr<const void> wholeBound_;
    int columnCount_ = 0;
    std::vector<CursorValue> kept_;    // the first records, up to kCachedRecords, one after another
    std::shared_ptr<const void> keptFrom_; // what the texts of kept_ may point into
    qint64 keptCount_ = 0;             // records in kept_
    std::vector<CursorValue> current_; // the current record when it is not kept
    qint64 position_ = 0;       // 1-based current record, 0 for none
    qint64 statementRow_ = 0;   // records the statement has stepped over
    bool statementDone_ = false;
    qint64 count_ = -1;         // known once the statement has reached its end
};
