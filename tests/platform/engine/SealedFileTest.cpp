#include "EngineTestDatabase.h"
#include "platform/engine/DatabaseKey.h"
#include "platform/engine/SealedImage.h"
#include "platform/engine/VException.h"
#include "platform/core/DataDirectory.h"

#include <QFile>
#include <QRegularExpression>

using SealedFile = WordsFixture;

TEST_F(SealedFile, RoundTripAndReadOnlyAfterOpen)
{
    db.BeginTransaction();
    for (int i = 0; i < 5000; ++i) // several 64 KiB chunks
        db.words.add(QStringLiteral("word number %1 with some text to fill pages").arg(i));
    db.Commit();
    db.Flush();
    const QByteArray sealed = readAll(path());
    EXPECT_FALSE(sealed.contains("word number 17 with")) << "the image is stored in clear";

    WordsDb again;
    again.Open(path());
    EXPECT_TRUE(again.IsReadOnly());
    EXPECT_EQ(again.words.RecordCount(), 5000);
    EXPECT_THROW(again.words.add(QStringLiteral("more")), VException);
    EXPECT_EQ(readAll(path()), sealed);
}

TEST_F(SealedFile, WrongKeyDamagedTruncatedOrForeignFilesRaiseAndStayUntouched)
{
    db.BeginTransaction();
    for (int i = 0; i < 6000; ++i)
        db.words.add(QStringLiteral("entry %1 with text that fills the pages").arg(i));
    db.Commit();
    db.Flush();
    const QByteArray good = readAll(path());
    ASSERT_GT(good.size(), 2 * SealedImage::kChunkSize);

    {
        WordsDb wrong(QStringLiteral("anotherkey0123456789abcde"));
        EXPECT_THROW(wrong.Open(path()), VException);
        EXPECT_FALSE(wrong.IsOpen());
    }
    EXPECT_EQ(readAll(path()), good);

    struct Case { const char *name; QByteArray data; };
    QByteArray flipped = good;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 1);
    QByteArray flippedHeader = good;
    flippedHeader[10] = static_cast<char>(flippedHeader[10] ^ 0x40);
    const qsizetype chunk = SealedImage::kChunkSize + 17;
    const Case cases[] = {
        {"altered byte", flipped},
        {"altered header", flippedHeader},
        {"cut short", good.left(good.size() - 1)},
        {"cut at a chunk boundary", good.left(8 + 24 + chunk)},
        {"data appended", good + "x"},
        {"last chunk dropped and the one before repeated",
         good.left(8 + 24 + chunk) + good.mid(8 + 24, chunk)},
        {"empty", QByteArray()},
        {"magic only", good.left(8)},
        {"plain SQLite file", QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0')},
        {"text", QByteArray("hello, world\n")},
    };
    for (const Case &c : cases) {
        const QString damaged = dir.filePath(QStringLiteral("damaged.vdb"));
        writeAll(damaged, c.data);
        WordsDb other;
        EXPECT_THROW(other.Open(damaged), VException) << c.name;
        EXPECT_FALSE(other.IsOpen()) << c.name;
        EXPECT_EQ(readAll(damaged), c.data) << c.name;
    }
}

TEST_F(SealedFile, AnUnsealedImageWithoutOurTablesIsNotOurs)
{
    // Sealed with the right key, but the tables of another schema.
    class OtherTable : public VTable {
    public:
        OtherTable() : VTable(QStringLiteral("Other")), x(*this, QStringLiteral("x"), 10) {}
        VVarChar x;
    };
    class OtherDb : public VDatabase {
    public:
        OtherDb() { addTable(t); Encrypt(QStringLiteral("testkey0123456789abcdefghi")); }
        ~OtherDb() override { Close(); }
        OtherTable t;
    };
    const QString otherPath = dir.filePath(QStringLiteral("other.vdb"));
    { OtherDb o; o.Create(otherPath); }
    WordsDb mine;
    try {
        mine.Open(otherPath);
        FAIL();
    } catch (const VException &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("not a dictionary database")));
    }
}

TEST_F(SealedFile, CreateNeverWritesOverAFile)
{
    const QByteArray before = readAll(path());
    WordsDb second;
    EXPECT_THROW(second.Create(path()), VException);
    EXPECT_EQ(readAll(path()), before);
}

TEST_F(SealedFile, CreateInAFolderThatCannotBeWrittenRaises)
{
    WordsDb other;
    EXPECT_THROW(other.Create(QStringLiteral("/proc/no-such-folder/x.vdb")), VException);
    EXPECT_FALSE(other.IsOpen());
}

TEST(DatabaseKeySetting, EnvironmentThenKeyFileThenNothing)
{
    QTemporaryDir dir;
    platform::setDataDirectory(dir.path());
    const QByteArray saved = qgetenv(DatabaseKey::kEnvironmentVariable);
    qunsetenv(DatabaseKey::kEnvironmentVariable);
    EXPECT_EQ(DatabaseKey::value(), QString());
    {
        QFile f(DatabaseKey::keyFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("fromthekeyfile0123456789a\n");
    }
    EXPECT_EQ(DatabaseKey::value(), QStringLiteral("fromthekeyfile0123456789a"));
    qputenv(DatabaseKey::kEnvironmentVariable, "fromtheenvironment0123456");
    EXPECT_EQ(DatabaseKey::value(), QStringLiteral("fromtheenvironment0123456"));
    if (saved.isNull())
        qunsetenv(DatabaseKey::kEnvironmentVariable);
    else
        qputenv(DatabaseKey::kEnvironmentVariable, saved);
    platform::setDataDirectory(QString());
}

TEST(DatabaseKeySetting, NoKeyMeansNoFile)
{
    QTemporaryDir dir;
    WordsDb db{QString()};
    EXPECT_THROW(db.Create(dir.filePath(QStringLiteral("x.vdb"))), VException);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.vdb"))));
}

TEST(ShippedKeySetting, IsTwentyFiveLowerCaseLettersAndDigits)
{
    const QString key = QString::fromUtf8(readAll(QStringLiteral(BUILD_DATA_DIR "/database.key"))).trimmed();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z0-9]{25}$")).match(key).hasMatch()) << key.toStdString();
}
