/*
 * Gives records of a result in order: the first kCachedRecords are kept in kept_, and a record
 * beyond them is read from the running statement into current_. seek steps the statement forward,
 * or resets it to go back beyond the kept records. A cursor can also start from given first
 * records, or from a prefix statement, and switch to the whole statement through makeWhole_ once a
 * reader passes them. count_ stays -1 until the statement reaches its end.
 */
#include "platform/engine/VCursor.h"

#include "platform/engine/SqliteCall.h"
#include "platform/engine/StatementPool.h"
#include "platform/engine/VException.h"

#include <sqlite3.h>

namespace {
// Records kept in memory; a reader that goes back beyond them makes the
// statement run again.
constexpr qint64 kCachedRecords = 1024;
} // namespace

VCursor::VCursor(std::shared_ptr<sqlite3> connection, sqlite3_stmt *statement, Plan plan)
    : connection_(std::move(connection)), plan_(plan), statement_(statement),
      columnCount_(sqlite3_column_count(statement))
{
}

// keptCount_ is the number of values divided by the columns: 30 values over 3 columns give 10
// records. statement_ stays null until a reader passes them.
VCursor::VCursor(std::shared_ptr<sqlite3> connection, int columnCount, Plan plan, qint64 count,
                 std::vector<CursorValue> first, std::shared_ptr<const void> firstFrom,
                 std::function<sqlite3_stmt *()> makeWhole, std::shared_ptr<const void> wholeBound)
    : connection_(std::move(connection)), plan_(plan), columnCount_(columnCount), kept_(std::move(first)),
      keptFrom_(std::move(firstFrom)),
      keptCount_(columnCount > 0 ? qint64(kept_.size()) / columnCount : 0)
{
    setPrefix(count, keptCount_, std::move(makeWhole), std::move(wholeBound));
}

const char *VCursor::planName(Plan plan)
{
    switch (plan) {
    case Plan::Scan:
        return "scan";
    case Plan::Restricted:
        return "restricted";
    case Plan::Ordered:
        return "ordered";
    case Plan::Decided:
        return "decided";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

VCursor::~VCursor()
{
    release(statement_);
}

void VCursor::release(sqlite3_stmt *statement) const
{
    // Either path accepts a null statement; giveBack returns at once, and finalizing null does
    // nothing.
    if (pool_)
        pool_->giveBack(statement);
    else
        sqlite3_finalize(statement);
}

void VCursor::setPrefix(qint64 count, qint64 prefixRecords, std::function<sqlite3_stmt *()> makeWhole,
                        std::shared_ptr<const void> wholeBound)
{
    count_ = count;
    // makeWhole is kept only when the prefix falls short of the count: with count 50 and 10 prefix
    // records it is kept, with count 10 it is dropped.
    if (prefixRecords < count)
        makeWhole_ = std::move(makeWhole);
    wholeBound_ = std::move(wholeBound);
}

bool VCursor::stepStatement()
{
    if (statementDone_)
        return false;
    if (!statement_) {
        // The first records were given: the whole statement reads from
        // its first record on.
        if (!makeWhole_) {
            statementDone_ = true;
            return false;
        }
        // makeWhole_ is cleared once used, so the whole statement is made at most once.
        statement_ = makeWhole_();
        makeWhole_ = nullptr;
    }
    if (engine::step(statement_) == SQLITE_ROW) {
        ++statementRow_;
        return true;
    }
    // Once the prefix statement ends, the whole statement is stepped over the statementRow_
    // records already read; if it ends sooner, that shorter count becomes count_. The recursive
    // call reads the next record, and cannot recurse again because makeWhole_ is now null.
    if (makeWhole_) {
        // The prefix is read: the whole statement's first records are the
        // same records, so it goes on after them.
        sqlite3_stmt *whole = makeWhole_();
        makeWhole_ = nullptr;
        release(statement_);
        statement_ = whole;
        for (qint64 k = 0; k < statementRow_; ++k) {
            if (engine::step(statement_) == SQLITE_DONE) {
                statementDone_ = true;
                count_ = k;
                return false;
            }
        }
        return stepStatement();
    }
    statementDone_ = true;
    // At the end, the number of records stepped over is the count.
    count_ = statementRow_;
    return false;
}

void VCursor::readRow(std::vector<CursorValue> &values) const
{
    for (int i = 0; i < columnCount_; ++i) {
        switch (sqlite3_column_type(statement_, i)) {
        case SQLITE_NULL:
            values.emplace_back();
            break;
        case SQLITE_INTEGER:
            values.emplace_back(static_cast<qint64>(sqlite3_column_int64(statement_, i)));
            break;
        case SQLITE_FLOAT:
            values.emplace_back(sqlite3_column_double(statement_, i));
            break;
        // Text and blobs both land here; sqlite3_column_text is read before sqlite3_column_bytes
        // so that the length is that of the text.
        default: {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement_, i));
            values.emplace_back(QByteArray(text, sqlite3_column_bytes(statement_, i)));
        }
        }
    }
}

void VCursor::keepRow()
{
    // Only records 1..kCachedRecords that are not kept yet are stored, so stepping again after a
    // reset stores nothing twice.
    if (statementRow_ <= kCachedRecords && statementRow_ > keptCount_) {
        readRow(kept_);
        ++keptCount_;
    }
}

bool VCursor::seek(qint64 n)
{
    if (n < 1)
        return false;
    // Kept records need no stepping, backwards or forwards.
    if (n <= keptCount_) {
        position_ = n;
        return true;
    }
    if (count_ >= 0 && n > count_)
        return false;
    // For example, with 1024 records kept and the cursor on 2000, seeking 1500 resets the
    // statement and steps it 1500 times.
    if (n <= statementRow_ && statement_) {
        // Behind the statement and beyond the kept records: run it again.
        sqlite3_reset(statement_);
        statementRow_ = 0;
        statementDone_ = false;
    }
    while (statementRow_ < n) {
        if (!stepStatement())
            return false;
        keepRow();
    }
    // current_ is filled only for a record outside kept_, because field reads kept records from
    // kept_.
    if (statementRow_ > keptCount_) {
        current_.clear();
        readRow(current_);
    }
    position_ = n;
    return true;
}

qint64 VCursor::RecordCount()
{
    // After this the statement stands at its end, and position_ is left where it was. The next
    // seek beyond the kept records therefore runs the statement again.
    if (count_ < 0) {
        // Run the statement to its end, keeping the first records.
        while (stepStatement())
            keepRow();
    }
    return count_;
}

bool VCursor::FirstRecord()
{
    return seek(1);
}

bool VCursor::NextRecord()
{
    // From Position 0 this moves to record 1.
    return seek(position_ + 1);
}

QVariant CursorValue::variant() const
{
    switch (type) {
    case Type::Null:
        break;
    case Type::Integer:
        return QVariant(qlonglong(integer));
    case Type::Real:
        return QVariant(real);
    case Type::Text:
        return QVariant(QString::fromUtf8(text));
    }
    return QVariant();
}

// Text is converted directly; other kinds go through QVariant, and NULL gives an empty string with
// null_ set.
VCursorVarChar::VCursorVarChar(const CursorValue &value)
    : value_(value.type == CursorValue::Type::Text ? QString::fromUtf8(value.text) : value.variant().toString()),
      null_(value.type == CursorValue::Type::Null)
{
}

const CursorValue &VCursor::field(int column) const
{
    if (column < 1 || column > columnCount_)
        throw VException(QStringLiteral("no column %1 in the result").arg(column));
    if (position_ == 0)
        throw VException(QStringLiteral("the cursor stands on no record"));
    // A kept record is read where it is kept.
    if (position_ <= keptCount_)
        return kept_[static_cast<size_t>((position_ - 1) * columnCount_ + column - 1)];
    return current_[static_cast<size_t>(column - 1)];
}

QVariant VCursor::value(int column) const
{
    return field(column).variant();
}

const QByteArray &VCursor::Utf8Field(int column) const
{
    // Only a text field has bytes; for any other kind the text member is empty.
    return field(column).text;
}

VCursorVarChar VCursor::VarCharField(int column) const
{
    return VCursorVarChar(field(column));
}

VCursorULong VCursor::ULongField(int column) const
{
    return VCursorULong(field(column));
}
