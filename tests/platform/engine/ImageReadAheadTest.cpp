#include "EngineTestDatabase.h"
#include "platform/engine/ImageReadAhead.h"
#include "platform/engine/SealedImage.h"
#include "platform/engine/VException.h"

#include <QFile>
#include <QRandomGenerator>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {
constexpr auto kKey = "testkey0123456789abcdefghi";


// What Open raises for the file, with the read-ahead or without; nullopt
// when it opens.
std::optional<QString> openError(const QString &path, std::unique_ptr<ImageReadAhead> readAhead,
                                 const QString &key = QString::fromLatin1(kKey))
{
    WordsDb db(key);
    try {
        db.Open(path, std::move(readAhead));
    } catch (const VException &e) {
        EXPECT_FALSE(db.IsOpen());
        return e.message();
    }
    EXPECT_TRUE(db.IsOpen());
    return std::nullopt;
}

struct ReadAhead : WordsFixture {
    void SetUp() override
    {
        WordsFixture::SetUp();
        db.BeginTransaction();
        for (int i = 0; i < 4000; ++i) // several chunks
            db.words.add(QStringLiteral("word %1 with enough text to fill a few pages").arg(i));
        db.Commit();
        db.Flush();
        db.Close();
    }
};
} // namespace

TEST_F(ReadAhead, OpenTakesTheImageReadAheadAndNeverReadsTheFileAgain)
{
    const QByteArray sealed = readAll(path());
    auto readAhead = std::make_unique<ImageReadAhead>(path(), QString::fromLatin1(kKey));
    readAhead->wait();
    // The file changes once the worker is done: what opens is what it read.
    writeAll(path(), QByteArray("no longer a database"));

    WordsDb again;
    again.Open(path(), std::move(readAhead));
    ASSERT_TRUE(again.IsOpen());
    EXPECT_TRUE(again.IsReadOnly());
    EXPECT_EQ(again.words.RecordCount(), 4000);
    writeAll(path(), sealed);
}

TEST_F(ReadAhead, AReadAheadOfAnotherFileOrKeyIsDroppedAndTheFileReadItself)
{
    const QString other = dir.filePath(QStringLiteral("other.vdb"));
    writeAll(other, QByteArray("not a database"));
    const struct {
        const char *name;
        QString file;
        QString key;
    } cases[] = {
        {"another file", other, QString::fromLatin1(kKey)},
        {"another key", path(), QStringLiteral("anotherkey0123456789abcde")},
        {"no key", path(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(openError(path(), std::make_unique<ImageReadAhead>(c.file, c.key)), std::nullopt);
    }
}

TEST_F(ReadAhead, FailuresAreRaisedByOpenWithTheWordsOfAnOpenWithoutIt)
{
    const QByteArray good = readAll(path());
    QByteArray flipped = good;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 1);
    const QString damaged = dir.filePath(QStringLiteral("damaged.vdb"));
    const struct {
        const char *name;
        std::optional<QByteArray> data; // nullopt: no file
        QString key;
    } cases[] = {
        {"missing file", std::nullopt, QString::fromLatin1(kKey)},
        {"altered byte", flipped, QString::fromLatin1(kKey)},
        {"cut short", good.left(good.size() / 2), QString::fromLatin1(kKey)},
        {"foreign", QByteArray(4096, 'x'), QString::fromLatin1(kKey)},
        {"empty", QByteArray(), QString::fromLatin1(kKey)},
        {"wrong key", good, QStringLiteral("anotherkey0123456789abcde")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(damaged);
        if (c.data)
            writeAll(damaged, *c.data);
        const std::optional<QString> without = openError(damaged, nullptr, c.key);
        ASSERT_TRUE(without.has_value());
        EXPECT_EQ(openError(damaged, std::make_unique<ImageReadAhead>(damaged, c.key), c.key), without);
        if (c.data)
            EXPECT_EQ(readAll(damaged), *c.data);   // never written over
        else
            EXPECT_FALSE(QFile::exists(damaged));
    }
}

TEST_F(ReadAhead, TheImageIsTakenOnce)
{
    ImageReadAhead readAhead(path(), QString::fromLatin1(kKey));
    const ImageReadAhead::Image image = readAhead.take();
    EXPECT_GT(image.size(), 0);
    EXPECT_GE(image.capacity(), image.size());
    EXPECT_THROW(readAhead.take(), VException);
}

TEST(ReadAheadStop, DroppingAReadAheadWhileItReadsEndsItsWorker)
{
    // A sealed file big enough that the worker is still unsealing when the
    // read-ahead goes (an image of random bytes behind a database header:
    // only the unsealing counts).
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.vdb"));
    QByteArray image(24 * 1024 * 1024, '\0');
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32 *>(image.data()), image.size() / 4);
    image = withDatabaseHeader(image, image.size());
    writeAll(path, SealedImage::seal(image, SealedImage::deriveKey(QString::fromLatin1(kKey))));
    for (int i = 0; i < 5; ++i) {
        auto readAhead = std::make_unique<ImageReadAhead>(path, QString::fromLatin1(kKey));
        readAhead.reset(); // stops and waits; must neither hang nor crash
    }
    // Taken, the same file unseals whole.
    ImageReadAhead readAhead(path, QString::fromLatin1(kKey));
    EXPECT_EQ(readAhead.take().size(), image.size());
}

// A file cut short while it is read (another program writing over it)
// fails to read, with a message that the opening shows: the program goes
// on. (A mapping of the file ended the program with a signal at the first
// page past the file's new end.)
TEST_F(ReadAhead, AFileCutShortWhileItIsReadFailsWithAMessageNotASignal)
{
    const auto readCutShort = [this] {
        int chunks = 0;
        try {
            ImageReadAhead::read(path(), SealedImage::deriveKey(QString::fromLatin1(kKey)), [&] {
                // Before the second chunk, the file keeps only its start.
                if (++chunks == 3)
                    QFile::resize(path(), SealedImage::startSize());
                return true;
            });
        } catch (const VException &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            std::exit(0);
        }
        std::exit(1);
    };
    EXPECT_EXIT(readCutShort(), ::testing::ExitedWithCode(0), "the file changed while it was read");
}
