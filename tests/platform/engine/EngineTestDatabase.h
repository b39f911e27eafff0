#pragma once

#include "platform/engine/VDatabase.h"
#include "platform/engine/VString.h"
#include "platform/engine/VTable.h"
#include "platform/engine/VVarChar.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A small database of one table of words for the engine's tests.
// A whole file, or nothing when it cannot be read.
inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// The image with the header of an SQLite database of imageSize bytes (in
// pages of 64 KiB) over its first 100 bytes: what the reading of a sealed
// file checks before it takes the image's memory.
inline QByteArray withDatabaseHeader(QByteArray image, qsizetype imageSize)
{
    const auto put = [&image](int at, quint32 value, int length) {
        for (int i = length - 1; i >= 0; --i, value >>= 8)
            image[at + i] = char(value & 0xff);
    };
    image.replace(0, 16, QByteArray("SQLite format 3\0", 16));
    put(16, 1, 2);                                    // page size 65536
    put(20, 0, 1);                                    // no bytes reserved
    put(24, 7, 4);                                    // change counter
    put(28, quint32(imageSize / 65536), 4);           // pages
    put(52, 0, 4);                                    // no pointer-map pages
    put(92, 7, 4);                                    // valid for change 7
    return image;
}

class WordsTable : public VTable {
public:
    WordsTable()
        : VTable(QStringLiteral("Words")),
          word(*this, QStringLiteral("word"), 100),
          note(*this, QStringLiteral("note"), 100),
          folded(*this, QStringLiteral("folded"), 201, 0, QStringLiteral("LOWER(CONCAT(word,' ',note))"))
    {
    }
    qint64 add(const QString &w, const QString &n = QString())
    {
        SetBlank(2);
        word.SetString(w);
        if (!n.isNull())
            note.SetString(n);
        return AddRecord();
    }
    VVarChar word;
    VVarChar note;
    VString folded;
};

class WordsDb : public VDatabase {
public:
    explicit WordsDb(const QString &key = QStringLiteral("testkey0123456789abcdefghi"))
    {
        addTable(words);
        Encrypt(key);
    }
    ~WordsDb() override { Close(); }
    WordsTable words;
};

// A created (writable) database in a temporary folder.
struct WordsFixture : ::testing::Test {
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("words.vdb")); }
    WordsDb db;
    void SetUp() override { db.Create(path()); }
    QStringList column(const QString &sql)
    {
        QStringList out;
        auto cursor = db.SqlSelect(sql);
        if (cursor->FirstRecord()) {
            do
                out << cursor->VarCharField(1).GetString();
            while (cursor->NextRecord());
        }
        return out;
    }
};
