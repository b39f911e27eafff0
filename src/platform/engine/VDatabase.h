#pragma once

#include "platform/engine/ImageReadAhead.h"
#include "platform/engine/VCursor.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <memory>
#include <vector>

class SearchIndex;
class VTable;
struct TranslatedSql;

// A database of the engine: a SQLite database held in memory whose file on
// disk is the whole database image sealed with the database key
// (XChaCha20-Poly1305 secret stream). Open reads and unseals the file and
// serves it read-only; Create makes a new, empty file with the declared
// tables, and the database then takes records until Flush seals it into
// the file again. The file is only ever replaced whole and only after the
// new image is complete, so a failure never damages it.
//
// Statements run through SqlSelect in the program's SQL dialect (see
// SqlTranslator.h); every failure raises VException.
//
// Only a file whose schema is exactly the one Create writes for the
// declared tables opens (no view, trigger, index or column of its own), and
// no text or record may be longer than kMaxValueBytes: a file, however it
// was made, cannot make a statement compute more than what it stores.
//
// Threads: the thread that opens the database (the GUI thread in the
// program) also closes and destroys it, and makes its settings while it is
// closed. While it is open, its statements (SqlSelect and the cursors it
// returns, the tables' RecordCount, prepareIndex, prepareOrder) run on one
// thread at a time, which need not be the opening thread: in the program,
// the lookup thread. Alongside them runs only Open's worker, which shares
// the connection (SQLite serializes its calls) and the indexes and orders
// (under the object's mutex); the authorizer of column discovery is set
// on a connection of its own, which no other statement uses. The object
// keeps nothing of one statement for the next: which plan served a
// statement is told by its cursor (VCursor::plan). What the
// tables keep when the file opens (the book list) is read without a
// statement, on any thread. A created database takes its records on one
// thread.
class VDatabase {
public:
    // The longest text or record the engine writes or reads, in bytes:
    // far above what a dictionary entry holds or a lookup's patterns take,
    // and far below what would strain the program's memory. A statement
    // that would read or compute a longer one raises VException.
    static constexpr int kMaxValueBytes = 1 << 20;

    explicit VDatabase(int storageType = 1);
    virtual ~VDatabase();
    VDatabase(const VDatabase &) = delete;
    VDatabase &operator=(const VDatabase &) = delete;

    // Settings, before any file is touched.
    int SchemaVersion() const { return schemaVersion_; }
    void setSchemaVersion(int version) { schemaVersion_ = version; }
    int DateFormat() const { return dateFormat_; }
    void setDateFormat(int format) { dateFormat_ = format; }
    int storageType() const { return storageType_; }
    // The database key (a text setting) and the cipher mode, kept for callers.
    void Encrypt(const QString &key, int mode = 3);

    // Makes a new, empty database file with the declared tables; the file
    // must not exist yet. Mode, segment size and flags are kept for callers.
    void Create(const QString &file, int mode = 1, int segmentSize = 65536, int flags = 0);
    // Opens an existing database file read-only. The image that readAhead
    // read of this file with this database's key is taken instead of
    // reading the file again; a read-ahead of another file or key is
    // dropped.
    void Open(const QString &file, std::unique_ptr<ImageReadAhead> readAhead = nullptr);
    // Seals the database as it stands into its file (created databases only).
    void Flush();
    void Close();

    bool IsOpen() const { return connection_ != nullptr; }
    bool IsReadOnly() const { return readOnly_; }
    const QString &FilePath() const { return file_; }
    const std::vector<VTable *> &Tables() const { return tables_; }
    VTable *Table(const QString &name) const;

    // Runs a SELECT; the arguments after the statement (cursor location,
    // lock type, direction) are kept for callers: every cursor is a
    // read-only cursor that moves forward and back.
    std::shared_ptr<VCursor> SqlSelect(const QString &statement, int cursorLocation = 1,
                                       int lockType = 2, int direction = 1);
    // Runs a statement that returns no records (created databases only).
    void SqlExecute(const QString &statement);

    // The query planner of read-only databases answers the REGEX conditions
    // of a statement through a search index of the column (built at its
    // first use) and runs the statement on the records the index finds,
    // with every other condition checked as written: the result is the
    // full scan's, record for record. Where the index decides the REGEX
    // conditions itself and the statement is ordered by its table's
    // columns, the result is counted without reading its records, and only
    // its first records are read and sorted until a reader goes further.
    // Off, every statement reads every record. On by default, unless the
    // environment variable DICTIONARY_NO_INDEX is set to 1.
    void setUseIndex(bool use) { useIndex_ = use; }
    bool useIndex() const { return useIndex_; }
    // Builds the search index of a column now (so that the first lookup
    // does not wait for it); false when the database is not open read-only.
    bool prepareIndex(const QString &table, const QString &column);
    // Builds the order of a table's records by the columns now (what a
    // statement with "ORDER BY" those columns uses); false when the
    // database is not open read-only.
    bool prepareOrder(const QString &table, const QStringList &columns);
    // What Open prepares on a worker thread as soon as the file is open (a
    // database class declares the searches its statements make): the
    // search index of the column and the order by the columns. A statement
    // made while they are being built does not wait for them: it reads the
    // records the full scan reads, with the same result.
    void setPreparedSearch(const QString &table, const QString &column, const QStringList &orderColumns);
    // Builds what setPreparedSearch declared now, waiting for Open's
    // worker (so that the next statement finds it ready); false when the
    // database is not open read-only or declares no search.
    bool prepareSearch();
    // Runs on Open's worker before it builds anything (tests hold it there).
    void setBeforePreparing(std::function<void()> hook) { beforePreparing_ = std::move(hook); }

    // A transaction around many AddRecord calls.
    void BeginTransaction();
    void Commit();
    void Rollback();

protected:
    // A database class adds its tables in its constructor.
    void addTable(VTable &table);

private:
    friend class VTable;
    sqlite3 *handle() const { return connection_.get(); }
    void openConnection();
    // Raises unless the schema is exactly the declared tables'.
    void checkSchema();
    // Tells the tables that the file is open.
    void tablesOpened();
    QByteArray derivedKey() const;
    // How a caller takes an index or order that Open's worker may be
    // building: Wait waits for the worker, IfReady gets null while the
    // worker builds it; both build it themselves when it is still missing
    // (the worker failed). The worker itself uses OnWorker.
    enum class Use { Wait, IfReady, OnWorker };
    std::shared_ptr<const SearchIndex> indexOf(const QString &table, const QString &column, Use use = Use::Wait);
    // The records of a table in the order of "ORDER BY columns" (built at
    // its first use); null when the table's record ids are too sparse.
    struct RecordOrder;
    std::shared_ptr<const RecordOrder> orderOf(const QString &table, const QStringList &columns, Use use = Use::Wait);
    // What the search index tells of a statement's condition.
    struct Restriction {
        QString alias;  // the table alias whose records the index restricts
        QString table;  // its table
        // The records of alias that the condition can hold; null for all.
        std::shared_ptr<const std::vector<long long>> ids;
        // Set when the condition is "rest AND parts" where the index has
        // decided the parts: they hold for exactly the records of ids.
        // rest is the condition's text with those parts as 1.
        std::optional<QString> rest;
    };
    Restriction restriction(const TranslatedSql &translated);
    // The table of alias and the columns of a statement's "ORDER BY" when
    // they all name columns of that one table; false otherwise.
    bool orderColumns(const TranslatedSql &translated, QString *alias, QString *table, QStringList *columns) const;
    // A statement with "ORDER BY" its table's columns, run without sorting
    // all its records: null when the statement is not of that form.
    std::shared_ptr<VCursor> orderedSelect(const TranslatedSql &translated, const Restriction &restricted);
    // The same for a statement whose REGEX conditions the index decided:
    // counted without reading its records. Null when the rest of its
    // condition needs more than the first column of the order.
    std::shared_ptr<VCursor> decidedSelect(const TranslatedSql &translated, const Restriction &restricted);
    // Whether the condition of "FROM ... WHERE condition" reads the column
    // of the table (and no other column of it, and calls no function);
    // nullopt when it reads more or cannot be prepared. Kept per text.
    std::optional<bool> restReads(const QString &fromAndRest, const QString &table, const QString &column);
    // The cursor over the first records of an ordered result of count
    // rows and, behind them, the whole statement restricted to the ids of
    // restricted. places are the result's records by their places in the
    // order; rowsOf (when given) tells how many rows the record at a place
    // gives, one otherwise. The cursor reports plan.
    std::shared_ptr<VCursor> prefixCursor(const TranslatedSql &translated, const Restriction &restricted,
                                          const RecordOrder &order, std::vector<uint32_t> &places,
                                          const std::function<qint64(uint32_t)> &rowsOf, qint64 count,
                                          VCursor::Plan plan);
    // The statement (or, with selectHead, "selectHead FROM ... WHERE ...")
    // restricted to the records ids of the restriction's alias when ids is
    // not null; prepared, with its literals bound.
    static QByteArray restrictedSql(const TranslatedSql &translated, const Restriction &restricted,
                                    const std::vector<long long> *ids, const QString &selectHead = QString());
    sqlite3_stmt *prepareRestricted(const TranslatedSql &translated, const Restriction &restricted,
                                    const std::vector<long long> *ids, const QString &selectHead = QString());

    int storageType_;
    int schemaVersion_ = 1;
    int dateFormat_ = 1;
    QString key_;
    int encryptionMode_ = 0;
    QString file_;
    bool readOnly_ = false;
    std::shared_ptr<sqlite3> connection_;
    std::vector<VTable *> tables_;
    bool useIndex_;
    void startPreparing();
    void waitForPreparing(const QString &key);
    // Whether Open's worker is building the key now.
    bool stillPreparing(const QString &key);
    std::function<void()> beforePreparing_;
    // Stops Open's worker (if it still builds) and waits for it to end.
    void stopPreparing();
    // Whether the index or order of the key ("table.column" or
    // "table.column,column", lower case) is built or declared for Open's
    // worker: the planner builds nothing else of its own accord.
    bool isPrepared(const QString &key);

    // The maps are shared with the worker thread of Open, under mutex_.
    std::mutex mutex_;
    std::map<QString, std::shared_ptr<const SearchIndex>> indexes_; // "table.column", lower case
    std::map<QString, std::shared_ptr<const RecordOrder>> orders_;   // "table.column,column", lower case
    std::map<QString, std::optional<bool>> restReads_;
    // The connection on which restReads prepares its probes under an
    // authorizer: the declared tables, empty, made at its first use.
    std::mutex discoveryMutex_;
    std::shared_ptr<sqlite3> discovery_;
    struct PreparedSearch {
        QString table;
        QString column;
        QStringList orderColumns;
    };
    std::optional<PreparedSearch> preparedSearch_;
    std::mutex preparingMutex_;    // for the two below
    std::future<void> preparing_;  // the worker of Open
    QStringList preparingKeys_;    // what it builds, until waited for
    std::atomic<bool> stopPreparing_ = false; // set by Close for the worker
};
