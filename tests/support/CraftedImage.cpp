/*
 * Builds SQLite database images for tests and writes them sealed. craftedImage runs statements on
 * an in-memory connection that has the engine's extensions registered, then serializes it to
 * bytes. rewrittenTable gives statements that replace a table's schema text when run through
 * craftedImage. writeSealedImage seals such bytes with a key derived from text. Failures are
 * recorded with ADD_FAILURE or ASSERT and the functions return.
 */
#include "CraftedImage.h"

#include "platform/engine/SealedImage.h"
#include "platform/engine/SqliteExtensions.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport {

QByteArray craftedImage(const QStringList &statements)
{
    sqlite3 *db = nullptr;
    // sqlite3_open may hand back a handle even when it fails, so it is closed before the empty
    // image is returned.
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
        ADD_FAILURE() << "no connection";
        sqlite3_close(db);
        return {};
    }
    engine::registerExtensions(db);
    for (const QString &statement : statements) {
        char *error = nullptr;
        // A failing statement is recorded and the rest still run; the error text is freed each
        // time.
        if (sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK)
            ADD_FAILURE() << statement.toStdString() << ": " << (error ? error : "");
        sqlite3_free(error);
    }
    sqlite3_int64 size = 0;
    // With flags 0, SQLite returns its own copy, which is freed once QByteArray has copied it.
    unsigned char *raw = sqlite3_serialize(db, "main", &size, 0);
    const QByteArray image(reinterpret_cast<const char *>(raw), qsizetype(size));
    sqlite3_free(raw);
    sqlite3_close(db);
    return image;
}

QStringList rewrittenTable(const QString &table, const QString &createTable)
{
    // Doubles single quotes and wraps the text in them, so it's becomes 'it''s'.
    const auto quoted = [](QString text) {
        return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    };
    // writable_schema lets the UPDATE change sqlite_schema; it is turned off again afterwards.
    return {QStringLiteral("PRAGMA writable_schema = ON"),
            QStringLiteral("UPDATE sqlite_schema SET sql = %1 WHERE type = 'table' AND name = %2")
                .arg(quoted(createTable), quoted(table)),
            QStringLiteral("PRAGMA writable_schema = OFF")};
}

void writeSealedImage(const QString &file, const QByteArray &image, const QString &keyText)
{
    QFile f(file);
    // The ASSERT ends only this function, leaving nothing written.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
    f.write(SealedImage::seal(image, SealedImage::deriveKey(keyText)));
}

} // namespace testsupport
