#include "PrefsBytes.h"

#include "platform/FullFilesystem.h"
#include "prefs/PrefKeys.h"
#include "prefs/TarvexPrefs.h"
#include "support/AnotherUser.h"
#include "support/NoFreeDescriptor.h"
#include "support/Rename.h"
#include "support/ScopedUmask.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace {

const QString k685 = QStringLiteral("685");

class PrefsStore : public ::testing::Test {
protected:
    PrefsStore()
    {
        folder = env.configHome() + QStringLiteral("/Tarvex/English-German Dict");
        QDir().mkpath(folder);
        path = folder + QStringLiteral("/Preferences_02");
        backup = path + QStringLiteral(" 2");
    }
    QStringList folderEntries() const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    testsupport::TestEnvironment env;
    QString folder;
    QString path;
    QString backup;
};

QByteArray workedExample()
{
    PrefsBytes f;
    f.boolEntry("WINshowAbbr", true).pair("685", 14);
    return f.bytes;
}

QByteArray goodFileWithFont(const QString &font)
{
    PrefsBytes f;
    f.strEntry("MainWDTextFont", font).intEntry("MainWDTextSize", 18);
    f.pair("685", qint32(f.size()));
    return f.bytes;
}

} // namespace

TEST_F(PrefsStore, DefaultPathFollowsTheEdition)
{
    EXPECT_EQ(TarvexPrefs::defaultFilePath(QStringLiteral("English-German")), path);
}

TEST_F(PrefsStore, FirstRunIsEmptyWithoutBackupAndItsWriteIsTheEightByteFile)
{
    TarvexPrefs prefs(path, k685);
    EXPECT_EQ(prefs.loadStatus(), PrefsLoadStatus::FirstRun);
    EXPECT_TRUE(prefs.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(backup));
    ASSERT_TRUE(prefs.writeToFile().ok());
    EXPECT_EQ(readFileBytes(path), QByteArray::fromHex("0363835300000000"));

    TarvexPrefs again(path, k685);
    EXPECT_EQ(again.loadStatus(), PrefsLoadStatus::Loaded);
    EXPECT_TRUE(again.isEmpty());
    EXPECT_EQ(readFileBytes(backup), readFileBytes(path)); // backup of a complete read
}

TEST_F(PrefsStore, WorkedExampleIsReadAndRewrittenUnchanged)
{
    ASSERT_TRUE(writeFileBytes(path, workedExample()));
    TarvexPrefs prefs(path, k685);
    EXPECT_EQ(prefs.loadStatus(), PrefsLoadStatus::Loaded);
    EXPECT_TRUE(prefs.getBoolValue("WINshowAbbr"));
    ASSERT_TRUE(prefs.writeToFile().ok());
    EXPECT_EQ(readFileBytes(path), workedExample());
}

TEST_F(PrefsStore, AllSevenKindsRoundTrip)
{
    const auto ints = std::make_shared<PrefsIntArray>(QList<qint32>{3, 1, 7, -2147483647 - 1});
    const auto words = std::make_shared<PrefStringArray>(QStringList{QStringLiteral("n\u00e9e"), "", "\u65e5\u672c"});
    {
        TarvexPrefs prefs(path, k685);
        prefs.setValue("int", 2147483647);
        prefs.setValue("neg", -5);
        prefs.setValue("dbl", 0.1);
        prefs.setValue("date", PrefDate(3786825600.25));
        prefs.setValue("never", PrefDate(0));
        prefs.setValue("str", QStringLiteral("Caf\u00e9 \u2122"));
        prefs.setValue("empty", "");
        prefs.setValue("yes", true);
        prefs.setValue("no", false);
        prefs.setValue("ints", ints);
        prefs.setValue("noInts", std::make_shared<PrefsIntArray>());
        prefs.setValue("words", words);
        ASSERT_TRUE(prefs.writeToFile().ok());
    }
    TarvexPrefs prefs(path, k685);
    ASSERT_EQ(prefs.loadStatus(), PrefsLoadStatus::Loaded);
    EXPECT_EQ(prefs.getIntValue("int"), 2147483647);
    EXPECT_EQ(prefs.getIntValue("neg"), -5);
    EXPECT_EQ(prefs.getDblValue("dbl"), 0.1);
    EXPECT_EQ(prefs.getDateValue("date").totalSeconds(), 3786825600.25);
    EXPECT_TRUE(prefs.getDateValue("never").isNever());
    EXPECT_EQ(prefs.getStrValue("str"), QStringLiteral("Caf\u00e9 \u2122"));
    EXPECT_EQ(prefs.getStrValue("empty"), QString());
    ASSERT_TRUE(prefs.getVariantValue("empty"));
    EXPECT_TRUE(std::holds_alternative<QString>(*prefs.getVariantValue("empty")));
    EXPECT_TRUE(prefs.getBoolValue("yes"));
    EXPECT_FALSE(prefs.getBoolValue("no"));
    ASSERT_TRUE(std::holds_alternative<bool>(*prefs.getVariantValue("no")));
    EXPECT_EQ(prefs.getIntArrValue("ints")->arr, ints->arr);
    EXPECT_TRUE(prefs.getIntArrValue("noInts")->arr.isEmpty());
    EXPECT_EQ(prefs.getStringArrValue("words")->arr, words->arr);
    EXPECT_EQ(prefs.keys().size(), 12);
}

TEST_F(PrefsStore, TextOutsideMacRomanIsStoredWithQuestionMarks)
{
    {
        TarvexPrefs prefs(path, k685);
        prefs.setValue(PrefKeys::kMainWDTextFont, QStringLiteral("Hiragino \u660e\u671d"));
        ASSERT_TRUE(prefs.writeToFile().ok());
    }
    TarvexPrefs prefs(path, k685);
    EXPECT_EQ(prefs.getStrValue(PrefKeys::kMainWDTextFont), QStringLiteral("Hiragino ??"));
}

TEST_F(PrefsStore, GettersGiveDefaultsForMissingKeysAndConvertStoredKinds)
{
    TarvexPrefs prefs(path, k685);
    EXPECT_EQ(prefs.getIntValue("missing"), 0);
    EXPECT_EQ(prefs.getStrValue("missing"), QString());
    EXPECT_FALSE(prefs.getBoolValue("missing"));
    EXPECT_EQ(prefs.getDblValue("missing"), 0.0);
    const double before = PrefDate::now().totalSeconds();
    const double got = prefs.getDateValue("missing").totalSeconds();
    EXPECT_GE(got, before);
    EXPECT_LT(got, before + 60);
    EXPECT_FALSE(prefs.getVariantValue("missing"));
    EXPECT_TRUE(prefs.isEmpty()); // none of the getters stored anything

    prefs.setValue("size", 16);
    prefs.setValue("rate", 150);
    prefs.setValue("dbl", 2.5);
    prefs.setValue("text", "42");
    prefs.setValue("flag", true);
    prefs.setValue("date", PrefDate(86400.0));
    prefs.setValue("huge", 1e300);
    prefs.setValue("nan", std::nan(""));
    EXPECT_EQ(prefs.getStrValue("size"), QStringLiteral("16"));
    EXPECT_EQ(prefs.getDblValue("rate"), 150.0);
    EXPECT_EQ(prefs.getIntValue("text"), 42);
    EXPECT_EQ(prefs.getDblValue("text"), 42.0);
    EXPECT_EQ(prefs.getIntValue("flag"), 1);
    EXPECT_TRUE(prefs.getBoolValue("size"));
    EXPECT_EQ(prefs.getStrValue("dbl"), QStringLiteral("2.5"));
    EXPECT_EQ(prefs.getIntValue("huge"), 2147483647);
    EXPECT_EQ(prefs.getIntValue("nan"), 0);
    EXPECT_FALSE(prefs.getBoolValue("nan"));
    EXPECT_EQ(prefs.getDateValue("date").toDateTime(),
              QDateTime(QDate(1904, 1, 2), QTime(0, 0), Qt::UTC));
    // A list asked for under a key of another kind is a new, unstored list.
    EXPECT_TRUE(prefs.getIntArrValue("size")->arr.isEmpty());
    EXPECT_EQ(prefs.getIntValue("size"), 16);
}

TEST_F(PrefsStore, FetchedListsAreTheStoredObjects)
{
    {
        TarvexPrefs prefs(path, k685);
        prefs.setValue(PrefKeys::kSelectedDictionaries, std::make_shared<PrefsIntArray>(QList<qint32>{1}));
        prefs.setValue(PrefKeys::kUnfoundedWords, std::make_shared<PrefStringArray>());
        ASSERT_TRUE(prefs.writeToFile().ok());
    }
    {
        TarvexPrefs prefs(path, k685);
        auto books = prefs.getIntArrValue(PrefKeys::kSelectedDictionaries);
        auto words = prefs.getStringArrValue(PrefKeys::kUnfoundedWords);
        EXPECT_EQ(books, prefs.getIntArrValue(PrefKeys::kSelectedDictionaries));
        books->arr.append(9);
        words->arr.append(QStringLiteral("w\u00f6rt"));
        // A missing list is new and not stored: changes to it are lost.
        prefs.getIntArrValue("notStored")->arr.append(5);
        EXPECT_FALSE(prefs.isChanged()); // only setValue marks the store changed
        ASSERT_TRUE(prefs.writeToFile().ok());
    }
    TarvexPrefs prefs(path, k685);
    EXPECT_EQ(prefs.getIntArrValue(PrefKeys::kSelectedDictionaries)->arr, (QList<qint32>{1, 9}));
    EXPECT_EQ(prefs.getStringArrValue(PrefKeys::kUnfoundedWords)->arr, QStringList{QStringLiteral("w\u00f6rt")});
    EXPECT_FALSE(prefs.getVariantValue("notStored"));
}

TEST_F(PrefsStore, DestructorWritesOnlyAfterChanges)
{
    {
        TarvexPrefs prefs(path, k685);
        prefs.setValue(PrefKeys::kWINtop, 40);
    }
    {
        TarvexPrefs prefs(path, k685);
        EXPECT_EQ(prefs.getIntValue(PrefKeys::kWINtop), 40);
        prefs.removeValue(PrefKeys::kWINtop);
        prefs.writeToFile();
        EXPECT_FALSE(prefs.isChanged());
    }
    TarvexPrefs prefs(path, k685);
    EXPECT_TRUE(prefs.isEmpty());
}

TEST_F(PrefsStore, OtherVersionsSurviveEveryWrite)
{
    PrefsBytes other;
    other.intEntry("WINtop", 7).strEntry("x", "y");
    PrefsBytes file;
    file.raw(other.bytes).pair("700", qint32(other.size()));
    ASSERT_TRUE(writeFileBytes(path, file.bytes));

    TarvexPrefs prefs(path, k685);
    EXPECT_EQ(prefs.loadStatus(), PrefsLoadStatus::Loaded);
    EXPECT_TRUE(prefs.isEmpty());
    ASSERT_TRUE(prefs.writeToFile().ok());
    EXPECT_EQ(readFileBytes(path), file.bytes); // nothing of ours yet: no pair of ours

    prefs.setValue(PrefKeys::kWINshowAbbr, true);
    ASSERT_TRUE(prefs.writeToFile().ok());
    PrefsBytes expected;
    expected.raw(other.bytes).boolEntry("WINshowAbbr", true)
        .pair("700", qint32(other.size())).pair("685", qint32(other.size()) + 14);
    EXPECT_EQ(readFileBytes(path).toHex(' '), expected.bytes.toHex(' '));

    TarvexPrefs seenBy700(path, QStringLiteral("700"));
    EXPECT_EQ(seenBy700.getIntValue("WINtop"), 7);
    EXPECT_EQ(seenBy700.getStrValue("x"), QStringLiteral("y"));
}

TEST_F(PrefsStore, ShorterFileReplacesLongerOne)
{
    {
        TarvexPrefs prefs(path, k685);
        prefs.setValue("long", QString(1000, 'x'));
        ASSERT_TRUE(prefs.writeToFile().ok());
        EXPECT_GT(QFileInfo(path).size(), 1000);
        prefs.removeAllValues();
        ASSERT_TRUE(prefs.writeToFile().ok());
    }
    EXPECT_EQ(QFileInfo(path).size(), 8);
}

TEST_F(PrefsStore, OverlongValuesAreRefusedBeforeTouchingTheFile)
{
    ASSERT_TRUE(writeFileBytes(path, workedExample()));
    const QDateTime modified = QFileInfo(path).lastModified();
    TarvexPrefs prefs(path, k685);
    EXPECT_FALSE(prefs.setValue(QString(256, 'k'), 1));
    EXPECT_FALSE(prefs.setValue("s", QString(32768, 'x')));
    EXPECT_TRUE(prefs.setValue("s", QString(32767, 'x')));
    EXPECT_FALSE(prefs.setValue("nothing", std::shared_ptr<PrefsIntArray>()));

    auto words = std::make_shared<PrefStringArray>();
    prefs.setValue(PrefKeys::kUnfoundedWords, words);
    words->arr.append(QString(300, 'w')); // grown after it was stored
    const PrefsWriteResult result = prefs.writeToFile();
    EXPECT_EQ(result.status, PrefsWriteStatus::ValueTooLong);
    EXPECT_TRUE(result.message.contains(QStringLiteral("UnfoundedWords")));
    EXPECT_EQ(readFileBytes(path), workedExample());
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
    EXPECT_TRUE(prefs.isChanged());

    TarvexPrefs longVersion(folder + "/other", QString(256, 'v'));
    EXPECT_EQ(longVersion.writeToFile().status, PrefsWriteStatus::ValueTooLong);
    EXPECT_FALSE(QFileInfo::exists(folder + "/other"));
}

TEST_F(PrefsStore, FontIsAlwaysStoredAsText)
{
    TarvexPrefs prefs(path, k685);
    EXPECT_FALSE(prefs.setValue(PrefKeys::kMainWDTextFont, 13));
    EXPECT_FALSE(prefs.getVariantValue(PrefKeys::kMainWDTextFont));
    EXPECT_TRUE(prefs.setValue(PrefKeys::kMainWDTextFont, "Helvetica"));
}

// A write-protected file (the user's locked file) made every write fail:
// the start-up's write said nothing, and the session's settings were lost
// at the quit. The first write, also the start-up's that only writes back
// what was read, unlocks the user's own file for good and keeps it the
// user's own; another user's file and a link's target are left locked.
TEST_F(PrefsStore, ALockedFileIsUnlockedByTheFirstWriteAndStaysUnlocked)
{
    struct Case {
        const char *name;
        mode_t mode;
        bool change;          // a value changed and written, else the start-up's write back
        bool anotherUsers;    // the file is another user's (root only)
        bool throughALink;    // a link to the locked file stands in its place
        int unlockedMode;     // -1: left locked, the write refused
    };
    const Case cases[] = {
        {"0400, changed", 0400, true, false, false, 0600},
        {"0444, changed", 0444, true, false, false, 0600},
        {"0500, written back at start", 0500, false, false, false, 0700},
        {"0444, written back at start", 0444, false, false, false, 0600},
        {"another user's, 0444", 0444, true, true, false, -1},
        {"a link to a locked file", 0400, true, false, true, -1},
    };
    const QString target = env.root() + QStringLiteral("/locked elsewhere");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.anotherUsers && ::geteuid() != 0)
            continue;   // only root can give a file away
        QFile::remove(path);
        QFile::remove(backup);
        QFile::remove(target);
        const QString locked = c.throughALink ? target : path;
        ASSERT_TRUE(writeFileBytes(locked, workedExample()));
        if (c.throughALink) {
            ASSERT_TRUE(QFile::link(target, path));
        }
        if (c.anotherUsers) {
            ASSERT_EQ(::chown(QFile::encodeName(locked).constData(), testsupport::kAnotherUser,
                              testsupport::kAnotherUser), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), c.mode), 0);
        const QByteArray native = QFile::encodeName(locked);
        {
            TarvexPrefs prefs(path, k685);
            ASSERT_EQ(prefs.loadStatus(), PrefsLoadStatus::Loaded);
            if (c.change)
                prefs.setValue(PrefKeys::kWINshowAbbr, false);
            const PrefsWriteResult result = c.change ? prefs.writeToFile() : prefs.writeBackAtStart();
            if (c.unlockedMode < 0) {
                EXPECT_EQ(result.status, PrefsWriteStatus::FileReadOnly);
                EXPECT_TRUE(result.message.contains(path)) << result.message.toStdString();
                EXPECT_EQ(readFileBytes(locked), workedExample());
                EXPECT_EQ(testsupport::permissionBits(native.constData()), int(c.mode));
                EXPECT_TRUE(prefs.isChanged());
                continue;
            }
            ASSERT_TRUE(result.ok()) << result.message.toStdString();
            EXPECT_FALSE(prefs.isChanged());
        }
        EXPECT_EQ(testsupport::permissionBits(native.constData()), c.unlockedMode);
        TarvexPrefs again(path, k685);
        EXPECT_EQ(again.getBoolValue(PrefKeys::kWINshowAbbr), !c.change);
        again.setValue(PrefKeys::kWINtop, 5);
        ASSERT_TRUE(again.writeToFile().ok());
        EXPECT_EQ(testsupport::permissionBits(native.constData()), c.unlockedMode) << "it stays unlocked";
    }
}

TEST_F(PrefsStore, UnreadableFileIsNeverReplaced)
{
    // A folder in the file's place cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_TRUE(writeFileBytes(path + "/keep", "x"));
    TarvexPrefs prefs(path, k685);
    EXPECT_EQ(prefs.loadStatus(), PrefsLoadStatus::Unreadable);
    EXPECT_FALSE(prefs.loadMessage().isEmpty());
    EXPECT_TRUE(prefs.isEmpty());
    prefs.setValue(PrefKeys::kWINtop, 1);
    EXPECT_EQ(prefs.writeToFile().status, PrefsWriteStatus::FileNotRead);
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_TRUE(QFileInfo::exists(path + "/keep"));
    EXPECT_FALSE(QFileInfo::exists(backup));
}

// Any error but "no such file" reaching the file was taken for a first
// run: the store started with the default settings, and the quit wrote them
// over the user's. The file is said to be unreadable and left as it is.
TEST_F(PrefsStore, OnlyAMissingFileIsAFirstRun)
{
    ASSERT_TRUE(writeFileBytes(path, workedExample()));
    struct Case {
        const char *name;
        bool asRootToo;   // root enters any folder
        std::function<platform::HeldFolder()> folder;
        const char *reason;
    };
    const std::vector<Case> cases = {
        {"no descriptor left for the folder", true,
         [&] {
             const platform::HeldFolder held = platform::HeldFolder::open(folder);
             const testsupport::NoFreeDescriptor none;
             EXPECT_TRUE(none.holds());
             return held.duplicate();
         },
         "Bad file descriptor"},
        {"a folder that cannot be entered", false,
         [&] {
             EXPECT_EQ(::chmod(QFile::encodeName(folder).constData(), 0600), 0);
             return platform::HeldFolder::byPath(folder);
         },
         "Permission denied"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.asRootToo && ::geteuid() == 0)
            continue;
        {
            TarvexPrefs prefs(c.folder(), QStringLiteral("Preferences_02"), k685);
            EXPECT_EQ(prefs.loadStatus(), PrefsLoadStatus::Unreadable);
            EXPECT_TRUE(prefs.loadMessage().contains(QLatin1String(c.reason))) << prefs.loadMessage().toStdString();
            prefs.setValue(PrefKeys::kWINtop, 1);
            EXPECT_EQ(prefs.writeToFile().status, PrefsWriteStatus::FileNotRead);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
        EXPECT_EQ(readFileBytes(path), workedExample());
    }
}

TEST_F(PrefsStore, HugeFileIsNotLoadedAndNotReplaced)
{
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(65) * 1024 * 1024)); // sparse
    }
    TarvexPrefs prefs(path, k685);
    EXPECT_EQ(prefs.loadStatus(), PrefsLoadStatus::Unreadable);
    EXPECT_TRUE(prefs.loadMessage().contains(QStringLiteral("too large")));
    EXPECT_EQ(prefs.writeToFile().status, PrefsWriteStatus::FileNotRead);
    EXPECT_EQ(QFileInfo(path).size(), qint64(65) * 1024 * 1024);
}

TEST_F(PrefsStore, FailedWriteLeavesThePreviousFileWhole)
{
    {
        TarvexPrefs prefs(path, k685);
        prefs.setValue(PrefKeys::kMainWDTextFont, "Baskerville");
        ASSERT_TRUE(prefs.writeToFile().ok());
    }
    TarvexPrefs prefs(path, k685);
    const QByteArray previous = readFileBytes(path);
    const QStringList entriesBefore = folderEntries();
    prefs.setValue("big", QString(20000, 'b'));

    // The file-size limit makes the write fail half-way, as a full disk would.
    const PrefsWriteResult result = fullfs::withFileSizeLimit(4096, [&] { return prefs.writeToFile(); });

    EXPECT_EQ(result.status, PrefsWriteStatus::WriteFailed);
    EXPECT_FALSE(result.message.isEmpty());
    EXPECT_EQ(readFileBytes(path), previous);
    EXPECT_EQ(folderEntries(), entriesBefore); // no temporary file left behind
    EXPECT_TRUE(prefs.isChanged());

    ASSERT_TRUE(prefs.writeToFile().ok());
    TarvexPrefs reread(path, k685);
    EXPECT_EQ(reread.getStrValue("big").size(), 20000);
}

// Small enough for a buffered writer to meet the limit only when it
// flushes at the end, which it did not check: the file became empty.
TEST_F(PrefsStore, WriteThatFailsWhenFlushedIsReportedAndKeepsTheFile)
{
    ASSERT_TRUE(writeFileBytes(path, workedExample()));
    TarvexPrefs prefs(path, k685);
    prefs.setValue("words", QString(1500, 'w'));

    const PrefsWriteResult result = fullfs::withFileSizeLimit(1024, [&] { return prefs.writeToFile(); });

    EXPECT_EQ(result.status, PrefsWriteStatus::WriteFailed);
    EXPECT_EQ(readFileBytes(path), workedExample());
    EXPECT_EQ(folderEntries(), (QStringList{"Preferences_02", "Preferences_02 2"}));
    EXPECT_TRUE(prefs.isChanged());
}

// On a full disk the start-up's write, when the file already held what it
// would write, wrote nothing and said nothing: the session's settings were
// found lost at the quit. It tries whether the file could be written, and
// says when it could not; a later write of unchanged settings still
// succeeds, the file holding them.
TEST_F(PrefsStore, TheStartUpsWriteSaysAFullDiskAlsoWhenNothingChanged)
{
    for (const bool fileThere : {false, true}) {
        SCOPED_TRACE(fileThere ? "the file is there, unchanged" : "no file yet");
        QFile::remove(path);
        QFile::remove(backup);
        if (fileThere) {
            ASSERT_TRUE(writeFileBytes(path, workedExample()));
        }
        const QStringList entriesBefore = folderEntries();
        TarvexPrefs prefs(path, k685);
        // Smaller than either file: a write fails as on a full disk.
        const PrefsWriteResult result = fullfs::withFileSizeLimit(4, [&] { return prefs.writeBackAtStart(); });
        EXPECT_EQ(result.status, PrefsWriteStatus::WriteFailed);
        EXPECT_TRUE(result.message.contains(folder)) << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
            << result.message.toStdString();
        const QStringList entriesAfter = fileThere ? QStringList{"Preferences_02", "Preferences_02 2"} : entriesBefore;
        EXPECT_EQ(folderEntries(), entriesAfter);
        EXPECT_EQ(fullfs::withFileSizeLimit(4, [&] { return prefs.writeToFile(); }).ok(), fileThere);
    }
}

// The preferences folder on a file system that is full: the old file and
// its (missing) backup stay as they were, and the write says it failed.
TEST_F(PrefsStore, FullDiskKeepsTheOldFileAndNoEmptyBackupIsMade)
{
    const int code = fullfs::runWhenFull(
        folder, [&] { return writeFileBytes(path, workedExample()) ? 0 : 10; },
        [&] {
            TarvexPrefs prefs(path, k685);
            if (prefs.loadStatus() != PrefsLoadStatus::Loaded)
                return 1;
            if (QFileInfo::exists(backup))
                return 2; // a backup that could not be written whole
            prefs.setValue(PrefKeys::kMainWDTextFont, "Baskerville");
            const PrefsWriteResult result = prefs.writeToFile();
            if (result.status != PrefsWriteStatus::WriteFailed || result.message.isEmpty())
                return 3;
            if (readFileBytes(path) != workedExample())
                return 4;
            if (folderEntries() != QStringList{"Preferences_02", "filler"})
                return 5;
            return 0;
        });
    if (code == fullfs::kUnavailable)
        GTEST_SKIP() << "no private tmpfs can be mounted here";
    EXPECT_EQ(code, 0);
}

// A FIFO made the start-up wait for ever; links to devices made it read
// until memory ran out. Each is refused at once and left alone.
TEST_F(PrefsStore, OnlyARegularFileIsReadAsPreferences)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    {
        TarvexPrefs prefs(path, k685);
        EXPECT_EQ(prefs.loadStatus(), PrefsLoadStatus::Unreadable);
        EXPECT_FALSE(prefs.loadMessage().isEmpty());
        EXPECT_EQ(prefs.writeToFile().status, PrefsWriteStatus::FileNotRead);
    }
    EXPECT_FALSE(QFileInfo(path).isFile());
    QFile::remove(path);

    for (const char *device : {"/dev/zero", "/dev/urandom"}) {
        SCOPED_TRACE(device);
        ASSERT_TRUE(QFile::link(QString::fromLatin1(device), path));
        TarvexPrefs prefs(path, k685);
        EXPECT_EQ(prefs.loadStatus(), PrefsLoadStatus::Unreadable);
        EXPECT_TRUE(QFileInfo(path).isSymLink());
        QFile::remove(path);
    }

    // A damaged file whose backup is a FIFO: no good copy, both set aside.
    ASSERT_TRUE(writeFileBytes(path, "abc"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(backup).constData(), 0600), 0);
    TarvexPrefs prefs(path, k685);
    EXPECT_EQ(prefs.loadStatus(), PrefsLoadStatus::DamagedStartedFresh);
    EXPECT_EQ(prefs.setAsideFiles(), (QStringList{path + " damaged", backup + " damaged"}));
}

// The writer followed a link at the file's place and wrote over its target.
TEST_F(PrefsStore, ALinkAtTheFilesPlaceIsReplacedNotWrittenThrough)
{
    const QString target = env.root() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(writeFileBytes(target, workedExample()));
    ASSERT_TRUE(QFile::link(target, path));
    TarvexPrefs prefs(path, k685);
    ASSERT_EQ(prefs.loadStatus(), PrefsLoadStatus::Loaded);
    prefs.setValue(PrefKeys::kWINtop, 12);
    ASSERT_TRUE(prefs.writeToFile().ok());
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(readFileBytes(target), workedExample());
    TarvexPrefs again(path, k685);
    EXPECT_EQ(again.getIntValue(PrefKeys::kWINtop), 12);
}

TEST_F(PrefsStore, FileDamagedOnDiskSinceStartIsNotOverwritten)
{
    TarvexPrefs prefs(path, k685);
    prefs.setValue(PrefKeys::kWINtop, 3);
    const QByteArray garbage = QByteArray::fromHex("0102030405060708FFFFFFFF");
    ASSERT_TRUE(writeFileBytes(path, garbage));
    EXPECT_EQ(prefs.writeToFile().status, PrefsWriteStatus::FileDamaged);
    EXPECT_EQ(readFileBytes(path), garbage);
}

// Each damaged file, with a good backup, without one, and with a damaged one.
TEST_F(PrefsStore, DamagedFileRestoresTheBackupOrStartsAfresh)
{
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    std::vector<Case> damaged;
    {
        PrefsBytes f;
        f.boolEntry("WINshowAbbr", true).pair("685", 14);
        for (const qint32 bad : {1, 2, -1, 18}) {
            QByteArray b = f.bytes;
            qToBigEndian(bad, b.data() + b.size() - 4);
            damaged.push_back({"index offset", b});
        }
        damaged.push_back({"three bytes", QByteArray("abc")});
        damaged.push_back({"empty", QByteArray()});
        for (const int tag : {0, 3, 22}) {
            PrefsBytes t;
            t.name("k").u8(tag).u8(1);
            t.pair("685", qint32(t.size()));
            damaged.push_back({"tag", t.bytes});
        }
        PrefsBytes trunc;
        trunc.name("WINtop").u8(2).u8(0).u8(0);
        trunc.pair("685", qint32(trunc.size()));
        damaged.push_back({"truncated entry", trunc.bytes});
        PrefsBytes past;
        past.intEntry("a", 1).pair("684", 500).pair("685", 6);
        damaged.push_back({"block end past the file", past.bytes});
        PrefsBytes bound;
        bound.name("selectedDictionaries").u8(20).i32(-3);
        bound.pair("685", qint32(bound.size()));
        damaged.push_back({"list bound below -1", bound.bytes});
        PrefsBytes len;
        len.name("MainWDTextFont").u8(8).i16(300).raw("Baskerville");
        len.pair("685", qint32(len.size()));
        damaged.push_back({"length past its block", len.bytes});
    }
    const QByteArray good = goodFileWithFont("Optima");
    const QByteArray badBackup = QByteArray::fromHex("00000001");

    for (const Case &c : damaged) {
        SCOPED_TRACE(c.what);
        for (const QString &name : folderEntries())
            QFile::remove(folder + "/" + name);

        // A good backup is restored and the damaged file kept aside; the
        // caller shows the message and quits.
        ASSERT_TRUE(writeFileBytes(path, c.bytes));
        ASSERT_TRUE(writeFileBytes(backup, good));
        {
            TarvexPrefs prefs(path, k685);
            EXPECT_EQ(prefs.loadStatus(), PrefsLoadStatus::DamagedRestored);
            EXPECT_FALSE(prefs.loadMessage().isEmpty());
            EXPECT_FALSE(prefs.isChanged());
            EXPECT_EQ(prefs.setAsideFiles(), QStringList{path + " damaged"});
        }
        EXPECT_EQ(readFileBytes(path), good);
        EXPECT_EQ(readFileBytes(backup), good);
        EXPECT_EQ(readFileBytes(path + " damaged"), c.bytes);
        EXPECT_EQ(folderEntries(), (QStringList{"Preferences_02", "Preferences_02 2", "Preferences_02 damaged"}));
        {
            TarvexPrefs next(path, k685); // the next start reads the restored settings
            EXPECT_EQ(next.loadStatus(), PrefsLoadStatus::Loaded);
            EXPECT_EQ(next.getStrValue(PrefKeys::kMainWDTextFont), QStringLiteral("Optima"));
        }
        QFile::remove(path + " damaged");

        // No backup: the damaged file is kept aside, the store starts empty.
        QFile::remove(backup);
        ASSERT_TRUE(writeFileBytes(path, c.bytes));
        {
            TarvexPrefs prefs(path, k685);
            EXPECT_EQ(prefs.loadStatus(), PrefsLoadStatus::DamagedStartedFresh);
            EXPECT_TRUE(prefs.isEmpty());
            EXPECT_EQ(prefs.setAsideFiles(), QStringList{path + " damaged"});
            EXPECT_EQ(readFileBytes(path + " damaged"), c.bytes);
            EXPECT_FALSE(QFileInfo::exists(path));
            ASSERT_TRUE(prefs.writeToFile().ok());
        }
        {
            TarvexPrefs next(path, k685); // told once: the next start is normal
            EXPECT_EQ(next.loadStatus(), PrefsLoadStatus::Loaded);
        }

        // A damaged backup too: both kept aside under new names.
        ASSERT_TRUE(writeFileBytes(path, c.bytes));
        ASSERT_TRUE(writeFileBytes(backup, badBackup));
        {
            TarvexPrefs prefs(path, k685);
            EXPECT_EQ(prefs.loadStatus(), PrefsLoadStatus::DamagedStartedFresh);
            EXPECT_TRUE(prefs.isEmpty());
            const QStringList aside{path + " damaged 2", backup + " damaged"};
            EXPECT_EQ(prefs.setAsideFiles(), aside);
            EXPECT_EQ(readFileBytes(aside[0]), c.bytes);
            EXPECT_EQ(readFileBytes(aside[1]), badBackup);
            EXPECT_FALSE(QFileInfo::exists(path));
            EXPECT_FALSE(QFileInfo::exists(backup));
        }
        {
            TarvexPrefs next(path, k685);
            EXPECT_EQ(next.loadStatus(), PrefsLoadStatus::FirstRun);
        }
    }
}

TEST_F(PrefsStore, BackupIsMadeOnlyFromACompleteRead)
{
    ASSERT_TRUE(writeFileBytes(path, goodFileWithFont("Palatino")));
    {
        TarvexPrefs prefs(path, k685);
        EXPECT_EQ(readFileBytes(backup), goodFileWithFont("Palatino"));
    }
    // A later good file replaces the backup: it holds the last file read.
    ASSERT_TRUE(writeFileBytes(path, goodFileWithFont("Futura")));
    {
        TarvexPrefs prefs(path, k685);
    }
    EXPECT_EQ(readFileBytes(backup), goodFileWithFont("Futura"));
}

namespace {
// The file's inode: a file written anew (through a temporary file renamed
// over it) gets another one.
ino_t inodeOf(const QString &file)
{
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : 0;
}
} // namespace

TEST_F(PrefsStore, WritingBackWhatTheFilesHoldLeavesThemAlone)
{
    ASSERT_TRUE(writeFileBytes(path, workedExample()));
    { TarvexPrefs first(path, k685); } // makes the backup copy
    const ino_t file = inodeOf(path);
    const ino_t copy = inodeOf(backup);
    ASSERT_NE(file, 0u);
    ASSERT_NE(copy, 0u);

    // The start-up reads and writes back at once: nothing changes on disk.
    TarvexPrefs prefs(path, k685);
    ASSERT_TRUE(prefs.writeToFile().ok());
    EXPECT_EQ(inodeOf(path), file);
    EXPECT_EQ(inodeOf(backup), copy);
    EXPECT_EQ(readFileBytes(path), workedExample());
    EXPECT_EQ(readFileBytes(backup), workedExample());

    // A changed value is written, and the next read copies it to the backup.
    prefs.setValue(PrefKeys::kWINtop, 40);
    ASSERT_TRUE(prefs.writeToFile().ok());
    EXPECT_FALSE(prefs.isChanged());
    EXPECT_NE(inodeOf(path), file);
    const QByteArray changed = readFileBytes(path);
    EXPECT_NE(changed, workedExample());
    TarvexPrefs again(path, k685);
    EXPECT_EQ(again.getIntValue(PrefKeys::kWINtop), 40);
    EXPECT_EQ(readFileBytes(backup), changed);
}

// The preferences keep the user's unfound words: with the usual umask 022
// the file and its backup were 0644, readable by every user. They are the
// user's own (0600), also when an earlier run left them open to others.
TEST_F(PrefsStore, TheFileAndItsBackupAreTheUsersOwn)
{
    const testsupport::ScopedUmask usual(022);
    for (const int earlier : {-1, 0644}) {
        SCOPED_TRACE(earlier);
        QFile::remove(path);
        QFile::remove(backup);
        if (earlier >= 0) {
            ASSERT_TRUE(writeFileBytes(path, workedExample()));
            ASSERT_TRUE(writeFileBytes(backup, workedExample()));
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(earlier)), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(backup).constData(), mode_t(earlier)), 0);
        }
        {
            TarvexPrefs prefs(path, k685);
            prefs.setValue(PrefKeys::kWINtop, 40);
            ASSERT_TRUE(prefs.writeToFile().ok());
        }
        TarvexPrefs again(path, k685); // copies the file to the backup
        ASSERT_EQ(again.loadStatus(), PrefsLoadStatus::Loaded);
        EXPECT_EQ(testsupport::permissionBits(QFile::encodeName(path).constData()), 0600);
        EXPECT_EQ(testsupport::permissionBits(QFile::encodeName(backup).constData()), 0600);
    }
}

// The store reached its files by their paths: once the running copy's
// folder was renamed the settings were lost at quit ("cannot create a file
// in ...: No such file or directory"), and a link put in the folder's place
// had the store read the linked folder's file, set it aside as damaged and
// write there. A store over a folder held open keeps every file in that
// folder, wherever it goes; once the folder is removed, a write says that
// the settings are lost.
TEST_F(PrefsStore, AStoreOverAHeldFolderKeepsItsFilesInThatFolderWhereverItGoes)
{
    struct Case {
        const char *name;
        // Befalls the folder once it is held, before the store reads it;
        // where the held folder is then (empty when removed).
        std::function<QString(const QString &folder)> befall;
    };
    const QString root = env.root();
    const QString linked = root + QStringLiteral("/linked");
    using testsupport::renameTo;
    const std::vector<Case> cases = {
        {"renamed", [&](const QString &f) { return renameTo(f, root + QStringLiteral("/renamed")); }},
        {"moved with the folder above",
         [&](const QString &f) {
             renameTo(QFileInfo(f).path(), root + QStringLiteral("/Tarvex moved"));
             return root + QStringLiteral("/Tarvex moved/") + QFileInfo(f).fileName();
         }},
        {"a link to a folder with a damaged file put in its place",
         [&](const QString &f) {
             const QString held = renameTo(f, root + QStringLiteral("/held"));
             EXPECT_TRUE(QDir().mkpath(linked));
             EXPECT_TRUE(writeFileBytes(linked + QStringLiteral("/Preferences_02"), "abc"));
             EXPECT_TRUE(QFile::link(linked, f));
             return held;
         }},
        {"removed",
         [](const QString &f) {
             EXPECT_TRUE(QDir(f).removeRecursively());
             return QString();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(root + QStringLiteral("/Tarvex moved")).removeRecursively();
        for (const QString &made : {QStringLiteral("/renamed"), QStringLiteral("/held")})
            QDir(root + made).removeRecursively();
        QDir(linked).removeRecursively();
        QFile::remove(folder);
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(writeFileBytes(path, workedExample()));

        platform::HeldFolder held = platform::HeldFolder::open(folder);
        const QString now = c.befall(folder);
        TarvexPrefs prefs(std::move(held), QStringLiteral("Preferences_02"), k685);
        EXPECT_EQ(prefs.loadStatus(), now.isEmpty() ? PrefsLoadStatus::FirstRun : PrefsLoadStatus::Loaded);
        prefs.setValue(PrefKeys::kWINtop, 12);
        const PrefsWriteResult written = prefs.writeToFile();
        if (now.isEmpty()) {
            EXPECT_EQ(written.status, PrefsWriteStatus::WriteFailed);
            EXPECT_TRUE(written.message.contains(QStringLiteral("removed"))) << written.message.toStdString();
            EXPECT_TRUE(written.message.contains(QStringLiteral("lost"))) << written.message.toStdString();
            continue;
        }
        ASSERT_TRUE(written.ok()) << written.message.toStdString();
        EXPECT_EQ(prefs.filePath(), now + QStringLiteral("/Preferences_02"));
        EXPECT_EQ(readFileBytes(now + QStringLiteral("/Preferences_02 2")), workedExample());
        EXPECT_EQ(TarvexPrefs(now + QStringLiteral("/Preferences_02"), k685).getIntValue(PrefKeys::kWINtop), 12);
        if (QFileInfo(folder).isSymLink()) {
            EXPECT_EQ(QDir(linked).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Preferences_02")});
            EXPECT_EQ(readFileBytes(linked + QStringLiteral("/Preferences_02")), QByteArray("abc"));
        }
    }
}
