#include "EngineTestDatabase.h"
#include "platform/engine/DatabaseKey.h"
#include "platform/engine/SealedImage.h"
#include "platform/engine/VException.h"
#include "platform/core/DataDirectory.h"
#include "support/ProcessMemory.h"

#include "platform/engine/ImageReadAhead.h"

#include <QFile>
#include <QRegularExpression>

#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>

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

namespace {
void makeSparse(const QString &file, qint64 size, const QByteArray &start = {})
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(start);
    ASSERT_TRUE(f.resize(size));
}

// The opening error for the file, or the empty text when it opens.
QString openError(const QString &file)
{
    WordsDb db;
    try {
        db.Open(file);
    } catch (const VException &e) {
        EXPECT_FALSE(db.IsOpen());
        return e.message();
    }
    return QString();
}

// Reads the file in a process limited to the megabytes of address space
// given; exits 0 with the error on stderr when the read is refused.
void readWithLittleMemory(const QString &file, qint64 megabytes)
{
    const rlim_t limit = rlim_t(megabytes) * 1024 * 1024;
    const rlimit tight{limit, limit};
    setrlimit(RLIMIT_AS, &tight);
    try {
        ImageReadAhead::read(file, SealedImage::deriveKey(QStringLiteral("testkey0123456789abcdefghi")));
    } catch (const VException &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        std::_Exit(0);
    }
    std::_Exit(1);
}
} // namespace

// A FIFO as the database hung the start-up; a link to a device was read
// until memory ran out; a 1.9 GB file took 2 GB before it was refused.
TEST_F(SealedFile, OnlyARegularFileOfADatabasesSizeIsRead)
{
    const QString fifo = dir.filePath(QStringLiteral("fifo.vdb"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_TRUE(openError(fifo).contains(QStringLiteral("not a regular file")));
    for (const char *device : {"/dev/zero", "/dev/urandom"}) {
        const QString link = dir.filePath(QStringLiteral("device.vdb"));
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(QString::fromLatin1(device), link));
        EXPECT_TRUE(openError(link).contains(QStringLiteral("not a regular file"))) << device;
    }
    const QString huge = dir.filePath(QStringLiteral("huge.vdb"));
    makeSparse(huge, qint64(1900) * 1024 * 1024, readAll(path()).left(64));
    EXPECT_TRUE(openError(huge).contains(QStringLiteral("too large"))) << openError(huge).toStdString();
}

// A large file that is not ours, not sealed with our key, or larger than
// the database it begins with, is refused on its first chunk: the memory
// for its image is never asked for. The child process has only a little
// more address space than it holds, far less than the image of the file
// would take.
TEST_F(SealedFile, AFileThatIsNotOursIsRefusedBeforeItsImageIsAllocated)
{
    db.BeginTransaction();
    for (int i = 0; i < 6000; ++i) // several chunks
        db.words.add(QStringLiteral("entry %1 with text that fills the pages").arg(i));
    db.Commit();
    db.Flush();
    const QByteArray good = readAll(path());
    ASSERT_GT(good.size(), 2 * SealedImage::kChunkSize);
    QByteArray badChunk = good.left(8 + 24 + 100);
    badChunk[8 + 24 + 50] = char(badChunk[8 + 24 + 50] ^ 1);
    const struct {
        const char *name;
        QByteArray start;
        const char *error;
    } cases[] = {
        {"zeros", QByteArray(), "not a dictionary database"},
        {"our magic, a damaged first chunk", badChunk, "cannot be opened with this key"},
        {"a whole database, then nothing", good, "data after its end"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString big = dir.filePath(QStringLiteral("big.vdb"));
        makeSparse(big, qint64(900) * 1024 * 1024, c.start);
        const qint64 held = testsupport::addressSpaceMB();
        ASSERT_GT(held, 0);
        EXPECT_EXIT(readWithLittleMemory(big, held + 300), ::testing::ExitedWithCode(0), c.error);
    }
}

namespace {
// Reads the file and exits 0 when the read fails and this process's
// resident memory grew by less than the megabytes given meanwhile; the
// error and the growth on stderr.
void readWithinResidentMemory(const QString &file, qint64 megabytes)
{
    const qint64 before = testsupport::processStatusKB("VmRSS:");
    try {
        ImageReadAhead::read(file, SealedImage::deriveKey(QStringLiteral("testkey0123456789abcdefghi")));
    } catch (const VException &e) {
        const qint64 grown = (testsupport::processStatusKB("VmHWM:") - before) / 1024;
        std::fprintf(stderr, "%s; grew by %lld MB\n", e.message().toUtf8().constData(), static_cast<long long>(grown));
        std::_Exit(before > 0 && grown < megabytes ? 0 : 2);
    }
    std::_Exit(1);
}
} // namespace

// A file of the size of the database it begins with, damaged far into it,
// fails after its memory is taken: only what was unsealed is wiped, not
// the whole image's memory (which wiping would bring in).
TEST(SealedFileMemory, AFailureDeepInAFileWipesOnlyWhatWasUnsealed)
{
    if (testsupport::kSanitizedAllocator)
        GTEST_SKIP() << "the sanitizer's allocator touches the memory it hands out";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("deep.vdb"));
    constexpr qsizetype kImageSize = qsizetype(600) << 20;
    constexpr qsizetype kGoodChunks = 4;
    // The first chunks of a sealed image of 600 MB, then zeros.
    const QByteArray start = withDatabaseHeader(QByteArray(kGoodChunks * SealedImage::kChunkSize + 1, 'x'), kImageSize);
    const QByteArray sealed = SealedImage::seal(start, SealedImage::deriveKey(QStringLiteral("testkey0123456789abcdefghi")));
    makeSparse(file, SealedImage::sealedSize(kImageSize), sealed.left(8 + 24 + kGoodChunks * (SealedImage::kChunkSize + 17)));
    EXPECT_EXIT(readWithinResidentMemory(file, 200), ::testing::ExitedWithCode(0), "is damaged");
}

TEST(DatabaseKeySetting, AKeyFileThatIsNoRegularFileGivesNoKey)
{
    QTemporaryDir dir;
    platform::setDataDirectory(dir.path());
    const QByteArray saved = qgetenv(DatabaseKey::kEnvironmentVariable);
    qunsetenv(DatabaseKey::kEnvironmentVariable);
    ASSERT_EQ(::mkfifo(QFile::encodeName(DatabaseKey::keyFilePath()).constData(), 0600), 0);
    EXPECT_EQ(DatabaseKey::value(), QString());
    QFile::remove(DatabaseKey::keyFilePath());
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), DatabaseKey::keyFilePath()));
    EXPECT_EQ(DatabaseKey::value(), QString());
    if (!saved.isNull())
        qputenv(DatabaseKey::kEnvironmentVariable, saved);
    platform::setDataDirectory(QString());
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
