// Fuzzes what the engine reads from outside: a sealed database file, the
// database image inside it, and statements.
// The first byte picks the target:
//   0  the rest is a database file, opened with the key;
//   1  the rest is a database image, sealed with the key and opened;
//   2  the rest is a statement, run on a small database.

#include "platform/engine/SealedImage.h"
#include "platform/engine/VDatabase.h"
#include "platform/engine/VException.h"
#include "platform/engine/VString.h"
#include "platform/engine/VTable.h"
#include "platform/engine/VVarChar.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

namespace {

const QString kKey = QStringLiteral("fuzzkey0123456789abcdefgh");

class Words : public VTable {
public:
    Words()
        : VTable(QStringLiteral("Words")), word(*this, QStringLiteral("word"), 100),
          folded(*this, QStringLiteral("folded"), 201, 10, QStringLiteral("LOWER(CONCAT(word,' '))"))
    {
    }
    VVarChar word;
    VString folded;
};

class Db : public VDatabase {
public:
    Db()
    {
        addTable(words);
        Encrypt(kKey, 3);
    }
    ~Db() override { Close(); }
    Words words;
};

struct State {
    QTemporaryDir dir;
    QString file;
    Db queryDb;
    State()
    {
        file = dir.filePath(QStringLiteral("input.vdb"));
        queryDb.Create(dir.filePath(QStringLiteral("query.vdb")));
        for (const char *w : {"Haus", "Straße", "don't", "e.g.", "ÉCOLE", "a\\b"}) {
            queryDb.words.SetBlank();
            queryDb.words.word.SetString(QString::fromUtf8(w));
            queryDb.words.AddRecord();
        }
    }
};

State &state()
{
    static int argc = 1;
    static char name[] = "fuzz_dbfile";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static State s;
    return s;
}

void openFile(const QByteArray &bytes)
{
    State &s = state();
    {
        QFile f(s.file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        f.write(bytes);
    }
    Db db;
    try {
        db.Open(s.file);
        auto c = db.SqlSelect(QStringLiteral("SELECT word, folded FROM Words WHERE folded REGEX 'a' ORDER BY word"));
        c->RecordCount();
        while (c->NextRecord())
            c->VarCharField(1).GetString();
    } catch (const VException &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, static_cast<qsizetype>(size - 1));
    switch (data[0] % 3) {
    case 0:
        openFile(rest);
        break;
    case 1:
        openFile(SealedImage::seal(rest, SealedImage::deriveKey(kKey)));
        break;
    default:
        try {
            auto c = state().queryDb.SqlSelect(QString::fromUtf8(rest));
            c->RecordCount();
            if (c->FirstRecord() && c->ColumnCount() > 0)
                c->VarCharField(1).GetString();
        } catch (const VException &) {
        }
    }
    return 0;
}
