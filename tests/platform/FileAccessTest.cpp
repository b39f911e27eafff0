// Bounded reads of regular files, whole-file writes and the clean-up of
// the temporaries a killed writer leaves.
#include "FullFilesystem.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/RegularFile.h"
#include "support/ScopedUmask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using platform::RegularFileBytes;

bool put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

QByteArray get(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

class FileAccess : public ::testing::Test {
protected:
    QString at(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(FileAccess, ReadsARegularFileUpToItsCap)
{
    ASSERT_TRUE(put(at("ten"), "0123456789"));
    const RegularFileBytes whole = platform::readRegularFile(at("ten"), 10);
    ASSERT_TRUE(whole.ok()) << whole.error.toStdString();
    EXPECT_EQ(whole.bytes, QByteArray("0123456789"));

    const RegularFileBytes over = platform::readRegularFile(at("ten"), 9);
    EXPECT_EQ(over.status, RegularFileBytes::Status::TooLarge);
    EXPECT_TRUE(over.bytes.isEmpty());
    EXPECT_FALSE(over.error.isEmpty());

    ASSERT_TRUE(put(at("empty"), ""));
    EXPECT_TRUE(platform::readRegularFile(at("empty"), 0).ok());
    // A link to a regular file is followed.
    ASSERT_TRUE(QFile::link(at("ten"), at("link")));
    EXPECT_EQ(platform::readRegularFile(at("link"), 100).bytes, QByteArray("0123456789"));
}

// Each of these hung the start-up or ate memory until it failed.
TEST_F(FileAccess, AnythingButARegularFileIsRefusedAtOnce)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), at("zero")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/urandom"), at("random")));
    ASSERT_TRUE(QDir().mkpath(at("folder")));
    for (const char *name : {"fifo", "zero", "random", "folder"}) {
        SCOPED_TRACE(name);
        const RegularFileBytes read = platform::readRegularFile(at(name), 1 << 20);
        EXPECT_EQ(read.status, RegularFileBytes::Status::NotRegularFile);
        EXPECT_FALSE(read.error.isEmpty());
        QFile file;
        QString error;
        EXPECT_EQ(platform::openRegularFile(file, at(name), &error), RegularFileBytes::Status::NotRegularFile);
        EXPECT_FALSE(file.isOpen());
    }
    EXPECT_EQ(platform::readRegularFile(at("none"), 10).status, RegularFileBytes::Status::Missing);
    ASSERT_TRUE(QFile::link(at("none"), at("dangling")));
    EXPECT_EQ(platform::readRegularFile(at("dangling"), 10).status, RegularFileBytes::Status::Missing);
}

TEST_F(FileAccess, ASparseFileBeyondTheCapIsNotRead)
{
    {
        QFile f(at("sparse"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(1900) * 1024 * 1024));
    }
    const RegularFileBytes read = platform::readRegularFile(at("sparse"), 4 << 20);
    EXPECT_EQ(read.status, RegularFileBytes::Status::TooLarge);
}

TEST_F(FileAccess, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions)
{
    ASSERT_TRUE(platform::writeFileAtomically(at("new"), "first").isEmpty());
    EXPECT_EQ(get(at("new")), QByteArray("first"));

    ASSERT_TRUE(put(at("old"), "old contents"));
    ASSERT_EQ(::chmod(QFile::encodeName(at("old")).constData(), 0640), 0);
    ASSERT_TRUE(platform::writeFileAtomically(at("old"), "new").isEmpty());
    EXPECT_EQ(get(at("old")), QByteArray("new"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(at("old")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entries(dir.path()), (QStringList{"new", "old"}));

    EXPECT_FALSE(platform::writeFileAtomically(at("no folder/file"), "x").isEmpty());
}

// A private file is the user's own whatever the umask, also when it was
// open to others before.
TEST_F(FileAccess, APrivateFileIsTheOwnersAlone)
{
    const testsupport::ScopedUmask usual(022);
    const auto mode = [this](const char *name) { return testsupport::permissionBits(QFile::encodeName(at(name)).constData()); };
    ASSERT_TRUE(platform::writeFileAtomically(at("new"), "first", platform::FileAccess::Private).isEmpty());
    EXPECT_EQ(mode("new"), 0600);
    ASSERT_TRUE(put(at("open"), "old contents"));
    ASSERT_EQ(mode("open"), 0644);
    ASSERT_TRUE(platform::writeFileAtomically(at("open"), "new", platform::FileAccess::Private).isEmpty());
    EXPECT_EQ(mode("open"), 0600);
    EXPECT_EQ(get(at("open")), QByteArray("new"));
    // Kept: as the umask makes a new file.
    ASSERT_TRUE(platform::writeFileAtomically(at("shared"), "for all").isEmpty());
    EXPECT_EQ(mode("shared"), 0644);
}

// The writer replaced the target of a link at the file's place.
TEST_F(FileAccess, ALinkAtTheFilesPlaceIsReplacedNotFollowed)
{
    ASSERT_TRUE(QDir().mkpath(at("elsewhere")));
    ASSERT_TRUE(put(at("elsewhere/target"), "not ours"));
    ASSERT_TRUE(QFile::link(at("elsewhere/target"), at("state")));
    ASSERT_TRUE(platform::writeFileAtomically(at("state"), "ours").isEmpty());
    EXPECT_FALSE(QFileInfo(at("state")).isSymLink());
    EXPECT_EQ(get(at("state")), QByteArray("ours"));
    EXPECT_EQ(get(at("elsewhere/target")), QByteArray("not ours"));
}

// A write that fails at the disk's limit keeps the old file and leaves no
// temporary behind; the data here is small enough that a buffered writer
// only meets the limit when it flushes.
TEST_F(FileAccess, AFailedWriteKeepsTheOldFile)
{
    ASSERT_TRUE(put(at("prefs"), "previous"));
    const QByteArray bigger(3000, 'n');
    const QString error =
        fullfs::withFileSizeLimit(1024, [&] { return platform::writeFileAtomically(at("prefs"), bigger); });

    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(get(at("prefs")), QByteArray("previous"));
    EXPECT_EQ(entries(dir.path()), QStringList{"prefs"});
}

namespace {

// What the writer holds open while it writes: the descriptors of this
// process that name one of its temporary files, and how many of them a
// program started meanwhile (fork and exec) would inherit. Counted by the
// handler of SIGXFSZ, which the write raises when it meets the file-size
// limit, in the writer's thread, in the middle of the write.
int writersDescriptors = 0;
int inheritedOnExec = 0;

void countWritersDescriptors(int)
{
    for (int fd = 0; fd < 1024; ++fd) {
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags < 0)
            continue;
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        char target[4096];
        const ssize_t length = ::readlink(link, target, sizeof target - 1);
        if (length <= 0)
            continue;
        target[length] = '\0';
        if (!std::strstr(target, ".saving-"))
            continue;
        ++writersDescriptors;
        if (!(flags & FD_CLOEXEC))
            ++inheritedOnExec;
    }
}

} // namespace

// The writer held its temporary file locked through a second descriptor
// made with dup, which is not closed on exec: a program that another thread
// (the lookups') started while it wrote inherited the file and its lock.
TEST_F(FileAccess, NoDescriptorOfAWriteIsInheritedByAProgramStartedMeanwhile)
{
    struct sigaction counting {};
    counting.sa_handler = countWritersDescriptors;
    struct sigaction kept {};
    ASSERT_EQ(::sigaction(SIGXFSZ, &counting, &kept), 0);
    rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString error = platform::writeFileAtomically(at("prefs"), QByteArray(100, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::sigaction(SIGXFSZ, &kept, nullptr);

    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(writersDescriptors, 2) << "the file written and the lock's";
    EXPECT_EQ(inheritedOnExec, 0);
}

TEST_F(FileAccess, AWriteOnAFullFileSystemFailsAndKeepsTheOldFile)
{
    const QString folder = at("full");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/Preferences_02");
    const int code = fullfs::runWhenFull(
        folder, [&] { return put(file, "previous") ? 0 : 10; },
        [&] {
            if (platform::writeFileAtomically(file, QByteArray(2000, 'n')).isEmpty())
                return 1; // reported as written
            if (get(file) != "previous")
                return 2;
            if (entries(folder) != QStringList{"Preferences_02", "filler"})
                return 3;
            return 0;
        });
    if (code == fullfs::kUnavailable)
        GTEST_SKIP() << "no private tmpfs can be mounted here";
    EXPECT_EQ(code, 0);
}

TEST_F(FileAccess, TemporaryNamesFollowTheirPattern)
{
    struct Case {
        const char *name;
        bool temporary;
    };
    const Case cases[] = {
        {".Preferences_02.saving-Ab12Cd", true},
        {".Application Startup Settings Intel.saving-zzzzzz", true},
        {"Preferences_02.saving-Ab12Cd", false},   // not hidden
        {".Preferences_02.saving-Ab12C", false},   // five letters
        {".Preferences_02.saving-Ab12Cde", false}, // seven
        {".Preferences_02.saving-Ab_2Cd", false},
        {"..saving-Ab12Cd", false},                // no name
        {"Preferences_02.AbCdEf", false},
        {"Preferences_02", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::isTemporaryFileName(QString::fromUtf8(c.name)), c.temporary) << c.name;
}

// What a killed writer leaves goes at the next start; a writer that is
// still at work, and everything else, stays.
TEST_F(FileAccess, StaleTemporariesAreRemovedAndNothingElse)
{
    const QStringList kept{".Preferences_02.saving-Ab12C", "Preferences_02", "Preferences_02.AbCdEf",
                           "notes.saving-Ab12Cd"};
    for (const QString &name : kept)
        ASSERT_TRUE(put(at(name), "keep"));
    ASSERT_TRUE(put(at(".Preferences_02.saving-Ab12Cd"), "stale"));
    ASSERT_TRUE(put(at(".Application Startup Settings Intel.saving-x9Y8z7"), "stale"));
    // A link and a folder of the pattern are not files of ours.
    ASSERT_TRUE(QDir().mkpath(at("outside")));
    ASSERT_TRUE(put(at("outside/target"), "keep"));
    ASSERT_TRUE(QFile::link(at("outside/target"), at(".link.saving-Ab12Cd")));
    ASSERT_TRUE(QDir().mkpath(at(".folder.saving-Ab12Cd")));
    // A writer holds its temporary locked.
    ASSERT_TRUE(put(at(".busy.saving-Ab12Cd"), "writing"));
    QFile busy(at(".busy.saving-Ab12Cd"));
    ASSERT_TRUE(busy.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(busy.handle(), LOCK_EX), 0);

    EXPECT_EQ(platform::removeStaleTemporaryFiles(dir.path()), 2);
    QStringList expected = kept;
    expected << ".busy.saving-Ab12Cd" << ".folder.saving-Ab12Cd" << ".link.saving-Ab12Cd" << "outside";
    expected.sort();
    EXPECT_EQ(entries(dir.path()), expected);
    EXPECT_EQ(get(at("outside/target")), QByteArray("keep"));

    busy.close(); // the writer died
    EXPECT_EQ(platform::removeStaleTemporaryFiles(dir.path()), 1);
    EXPECT_FALSE(QFileInfo::exists(at(".busy.saving-Ab12Cd")));
    EXPECT_EQ(platform::removeStaleTemporaryFiles(at("no such folder")), 0);
}
