#pragma once

#include "platform/engine/VCursor.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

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
// SqlTranslator.h); every failure raises VException.
class VDatabase {
public:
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
    // Opens an existing database file read-only.
    void Open(const QString &file);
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
    void checkSchema();
    QByteArray derivedKey() const;

    int storageType_;
    int schemaVersion_ = 1;
    int dateFormat_ = 1;
    QString key_;
    int encryptionMode_ = 0;
    QString file_;
    bool readOnly_ = false;
    std::shared_ptr<sqlite3> connection_;
    std::vector<VTable *> tables_;
};
