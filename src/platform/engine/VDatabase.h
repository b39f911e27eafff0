#pragma once

#include "platform/engine/EngineLimits.h"
#include "platform/engine/ImageReadAhead.h"
#include "platform/engine/SearchRequest.h"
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

class ImageRecords;
class PageTrees;
class RowStore;
class SearchIndex;
class StatementPool;
class VTable;

// A database of the engine: a SQLite database held in memory whose file on
// disk is the whole database image sealed with the database key
// (XChaCha20-Poly1305 secret stream). Open reads and unseals the file and
// serves it read-only; Create makes a new, empty file with the declared
// tables, and the database then takes records until Flush seals it into
// the file again. The file is only ever replaced whole and only after the
// new image is complete, so a failure never damages it.
//
// Statements run through SqlSelect in the program's SQL dialect (see
// SqlTranslator.h), and searches of a text column through Search; every
// failure raises VException.
//
// Only a file whose schema is exactly the one Create writes for the
// declared tables opens (no view, trigger, index or column of its own), no
// text or record may be longer than kMaxValueBytes, and no page may serve
// two records or lead its tree back into itself (see PageTrees): a file,
// however it was made, cannot make a statement read more than it stores,
// nor compute more than that.
//
// Threads: the database object is used by one thread at a time; the one
// exception is interrupt(), which any thread may call while the database is
// open, also while another thread runs a statement on it (in the program,
// the GUI thread abandoning the lookup thread's lookup at the end). The
// thread that opens the database (the GUI thread in the program) also
// closes and destroys it, and makes its settings while it is closed. While
// it is open, its statements (SqlSelect, Search and the cursors they
// return, the tables' RecordCount, prepareIndex, prepareOrder,
// prepareSearch) run on one thread at a time, which need not be the
// opening thread: in the program, the lookup thread. Alongside them runs
// only Open's worker, which shares the connection (SQLite serializes its
// calls) and the indexes and orders (under the object's mutex). The walk
// of the image's trees that Open requires is made where the image is read:
// on the read-ahead's worker when Open is given one, which never touches
// this object (the walked trees come with the image). The object keeps
// nothing of one statement for the next: which plan served a statement is
// told by its cursor (VCursor::plan). What the tables keep when the file
// opens (the book list) is read without a statement, on any thread. A
// created database takes its records on one thread.
class VDatabase {
public:
    // The longest text or record the engine writes or reads, in bytes
    // (engine::kMaxValueBytes). A statement that would read or compute a
    // longer one raises VException.
    static constexpr int kMaxValueBytes = engine::kMaxValueBytes;

    VDatabase();
    virtual ~VDatabase();
    VDatabase(const VDatabase &) = delete;
    VDatabase &operator=(const VDatabase &) = delete;

    // Settings, before any file is touched.
    int SchemaVersion() const { return schemaVersion_; }
    void setSchemaVersion(int version) { schemaVersion_ = version; }
    // The database key (a text setting).
    void Encrypt(const QString &key);

    // Makes a new, empty database file with the declared tables; the file
    // must not exist yet.
    void Create(const QString &file);
    // Opens an existing database file read-only. The image that readAhead
    // read of this file with this database's key is taken instead of
    // reading the file again; a read-ahead of another file or key is
    // dropped.
    void Open(const QString &file, std::unique_ptr<ImageReadAhead> readAhead = nullptr);
    // Seals the database as it stands into its file (created databases only).
    void Flush();
    void Close();

    bool IsOpen() const { return connection_ != nullptr; }
    // Abandons the work on the database, at once and for good: the
    // statement running on it (on any thread) and every statement started
    // after it end within a few thousand of SQLite's steps (a few rows of a
    // scan), raising VException ("interrupted"), until the database is
    // closed. For the end of the program, which abandons a lookup under
    // way instead of waiting for it. Any thread may call it (see Threads).
    void interrupt();
    bool IsReadOnly() const { return readOnly_; }
    const std::vector<VTable *> &Tables() const { return tables_; }
    VTable *Table(const QString &name) const;

    // Runs a SELECT; the arguments after the statement (cursor location,
    // lock type, direction) are kept for callers: every cursor is a
    // read-only cursor that moves forward and back.
    std::shared_ptr<VCursor> SqlSelect(const QString &statement, int cursorLocation = 1,
                                       int lockType = 2, int direction = 1);

    // Runs a search: its result is the statement's "SELECT columns FROM
    // table WHERE (column REGEX pattern OR ...) AND filterColumn IN
    // (values) ORDER BY orderColumns, RecID", record for record. On a
    // read-only database whose prepared search (setPreparedSearch) is this
    // one's column, the search index answers the patterns (VCursor::Plan
    // Restricted); where the order is the prepared one too, only the first
    // records are put in order until a reader goes further (Ordered), and
    // where the index decided every pattern, no record is read but those
    // the reader takes (Decided).
    std::shared_ptr<VCursor> Search(const SearchRequest &request);

    // Whether Search uses the search index and the order (on by default,
    // unless the environment variable DICTIONARY_NO_INDEX is set to 1);
    // off, every search reads every record.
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
    // readColumns (when given) are the columns the searches read: their
    // values are kept in memory too, so that a search reads the records it
    // shows first without walking the table. Declared before Open, once.
    void setPreparedSearch(const QString &table, const QString &column, const QStringList &orderColumns,
                           const QStringList &readColumns = {});
    // Builds what setPreparedSearch declared now, waiting for Open's
    // worker (so that the next statement finds it ready); false when the
    // database is not open read-only or declares no search.
    bool prepareSearch();
    // Runs on Open's worker before it builds anything (tests hold it there).
    void setBeforePreparing(std::function<void()> hook) { beforePreparing_ = std::move(hook); }

    // A transaction around many AddRecord calls.
    void BeginTransaction();
    void Commit();

protected:
    // A database class adds its tables in its constructor.
    void addTable(VTable &table);

private:
    friend class VTable;
    sqlite3 *handle() const { return connection_.get(); }
    void openConnection();
    // The steps of Open. The image of the file: the one read ahead when
    // it is of this file and key, otherwise read now.
    ImageReadAhead::Image imageOf(const QString &file, std::unique_ptr<ImageReadAhead> readAhead) const;
    // Hands the image over to the connection, which serves it read-only
    // where it lies; the trees walked in it.
    std::shared_ptr<const PageTrees> deserialize(ImageReadAhead::Image image);
    // Raises unless the trees walked in the image passed, the schema's
    // before the schema is read and found to be ours, the tables' after.
    void checkTrees(const PageTrees &trees);
    // Raises unless the schema is exactly the declared tables'; the root
    // pages of their trees.
    std::vector<uint32_t> checkSchema();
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
    // The values of the columns of every record (built at its first use);
    // null when the table's record ids are too sparse.
    std::shared_ptr<const RowStore> rowsOf(const QString &table, const QStringList &columns, Use use = Use::Wait);
    // The table's records where they lie in the image of the open file,
    // and the record field of each column into fields; null when they
    // cannot be found there.
    std::shared_ptr<ImageRecords> recordsInImage(const QString &table, const QStringList &columns,
                                                 std::vector<int> &fields);
    // What built holds for the key, null when use is IfReady and Open's
    // worker still builds it (waiting for the worker when use is Wait);
    // nullopt when the caller is to build it.
    template<typename T>
    std::optional<std::shared_ptr<const T>> builtOrNull(const std::map<QString, std::shared_ptr<const T>> &built,
                                                         const QString &key, Use use);
    // A search's names as the tables declare them; raises for a name no
    // table declares.
    SearchRequest declaredNames(const SearchRequest &request) const;
    // The search as one statement that SQLite sorts whole, over the
    // records of ids when not null.
    std::shared_ptr<VCursor> sortedSearch(const SearchRequest &r, std::shared_ptr<const std::vector<long long>> ids,
                                          VCursor::Plan plan);
    // The candidates (sorted ids) that the search's conditions hold for.
    std::shared_ptr<const std::vector<long long>> checkedIds(const SearchRequest &r,
                                                             const std::vector<long long> &candidates);
    // The records of ids that pass the filter, in the order: only the
    // first records are put in order before a reader goes further. Null
    // when a record is missing from the order.
    // The first records come from rows when it is not null.
    std::shared_ptr<VCursor> orderedSearch(const SearchRequest &r, const std::vector<long long> &ids,
                                           std::shared_ptr<const RecordOrder> order,
                                           std::shared_ptr<const RowStore> rows, VCursor::Plan plan);

    int schemaVersion_ = 1;
    QString key_;
    QString file_;
    bool readOnly_ = false;
    std::shared_ptr<sqlite3> connection_;
    // Set by interrupt(); the connection's statements read it as they run
    // (it lives as long as the connection).
    std::shared_ptr<std::atomic<bool>> interrupted_;
    // The trees of the open file's image, walked when it opened.
    std::shared_ptr<const PageTrees> trees_;
    // The row statements of searches, kept prepared while the connection
    // is open (taken and given back under the thread rule above).
    std::shared_ptr<StatementPool> statements_;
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
    std::map<QString, std::shared_ptr<const RowStore>> rows_;        // "rows:table.column,column", lower case
    struct PreparedSearch {
        QString table;
        QString column;
        QStringList orderColumns;
        QStringList readColumns;
        QString indexKey, orderKey, rowsKey; // rowsKey empty without readColumns
    };
    // The keys of the maps above.
    QString indexKey(const QString &table, const QString &column) const;
    QString orderKey(const QString &table, const QStringList &columns) const;
    QString rowsKey(const QString &table, const QStringList &columns) const;
    std::optional<PreparedSearch> preparedSearch_;
    std::mutex preparingMutex_;    // for the two below
    std::future<void> preparing_;  // the worker of Open
    QStringList preparingKeys_;    // what it builds, until waited for
    std::atomic<bool> stopPreparing_ = false; // set by Close for the worker
};
