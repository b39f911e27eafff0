#include "dictionary/FontRegistry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

class FontRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { FontRegistry::instance().clear(); }
    void TearDown() override { FontRegistry::instance().clear(); }
};

} // namespace

TEST_F(FontRegistryTest, SameNameSameNumberAcrossRestartsWithoutStorage)
{
    FontRegistry &fonts = FontRegistry::instance();
    const qint16 id = fonts.GetFontFamilyID(QStringLiteral("DejaVu Sans"));
    EXPECT_GE(id, FontRegistry::kFirstNumber);
    EXPECT_EQ(id, FontRegistry::hashNumber(QStringLiteral("DejaVu Sans")));
    EXPECT_EQ(fonts.GetFontFamilyID(QStringLiteral("DejaVu Sans")), id);
    EXPECT_EQ(fonts.fontName(id), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(fonts.GetFontFamilyID(QString()), 0);
    fonts.clear(); // a new run of the program
    EXPECT_EQ(fonts.GetFontFamilyID(QStringLiteral("DejaVu Sans")), id);
}

TEST_F(FontRegistryTest, CollidingNamesGetDistinctNumbersThatSurviveARestart)
{
    // Find two names on the same hash number.
    QHash<qint16, QString> seen;
    QString first, second;
    for (int k = 0; second.isEmpty(); ++k) {
        const QString name = QStringLiteral("Font %1").arg(k);
        const qint16 h = FontRegistry::hashNumber(name);
        if (seen.contains(h)) {
            first = seen.value(h);
            second = name;
        }
        seen.insert(h, name);
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("font-numbers"));
    FontRegistry &fonts = FontRegistry::instance();
    fonts.setStorageFile(file);
    const qint16 b = fonts.GetFontFamilyID(second);
    const qint16 a = fonts.GetFontFamilyID(first); // meets b's number
    EXPECT_NE(a, b);
    EXPECT_EQ(fonts.fontName(a), first);
    EXPECT_EQ(fonts.fontName(b), second);

    fonts.clear();
    fonts.setStorageFile(file);
    // In the new run the first name asks first: it still gets its old number.
    EXPECT_EQ(fonts.fontName(a), first);
    EXPECT_EQ(fonts.GetFontFamilyID(first), a);
    EXPECT_EQ(fonts.GetFontFamilyID(second), b);
}

TEST_F(FontRegistryTest, DamagedStorageLinesAreSkipped)
{
    FontRegistry &fonts = FontRegistry::instance();
    fonts.load(QByteArray("garbage\n12\tToo Low\n2000\tGood Font\r\n2000\tSecond Claim\n"
                          "99999\tToo High\n\tNo Number\n2001\t\n"));
    EXPECT_EQ(fonts.fontName(2000), QStringLiteral("Good Font"));
    EXPECT_EQ(fonts.GetFontFamilyID(QStringLiteral("Good Font")), 2000);
    EXPECT_TRUE(fonts.fontName(12).isEmpty());
    EXPECT_TRUE(fonts.fontName(2001).isEmpty());
    EXPECT_NE(fonts.GetFontFamilyID(QStringLiteral("Second Claim")), 2000);
}

// A FIFO as the storage file would hang whoever names it; a device would
// be read until memory ran out.
TEST_F(FontRegistryTest, AStorageFileThatIsNoRegularFileIsNotRead)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath(QStringLiteral("zero"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    FontRegistry &fonts = FontRegistry::instance();
    for (const QString &file : {fifo, zero}) {
        fonts.setStorageFile(file);
        // A new name is not appended to it either.
        EXPECT_GE(fonts.GetFontFamilyID(QStringLiteral("Some Font ") + file), FontRegistry::kFirstNumber);
        fonts.clear();
    }
}

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool writeContents(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

// The file is written whole, as every file of the program: a link in its
// place is replaced by the file and its target is left alone; a last line
// without its line end is no longer glued to the next entry.
TEST_F(FontRegistryTest, TheStorageFileIsWrittenWholeAndALinkIsReplaced)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("elsewhere"));
    const QString linked = dir.filePath(QStringLiteral("linked"));
    const QString unterminated = dir.filePath(QStringLiteral("unterminated"));
    ASSERT_TRUE(writeContents(target, "2000\tGood Font\n"));
    ASSERT_TRUE(QFile::link(target, linked));
    ASSERT_TRUE(writeContents(unterminated, "2000\tGood Font"));
    FontRegistry &fonts = FontRegistry::instance();
    for (const QString &file : {linked, unterminated}) {
        SCOPED_TRACE(file.toStdString());
        fonts.setStorageFile(file);
        const qint16 id = fonts.GetFontFamilyID(QStringLiteral("New Font"));
        ASSERT_NE(id, 2000);
        const QByteArray line = QByteArray::number(id) + "\tNew Font\n";
        EXPECT_EQ(contents(file), id > 2000 ? "2000\tGood Font\n" + line : line + "2000\tGood Font\n");
        EXPECT_FALSE(QFileInfo(file).isSymLink());
        fonts.clear();   // a new run of the program
        fonts.setStorageFile(file);
        EXPECT_EQ(fonts.fontName(2000), QStringLiteral("Good Font"));
        EXPECT_EQ(fonts.fontName(id), QStringLiteral("New Font"));
        fonts.clear();
    }
    EXPECT_EQ(contents(target), "2000\tGood Font\n");
}

// A file that cannot be written (its folder is gone) costs the numbers
// nothing in this run, and leaves nothing behind.
TEST_F(FontRegistryTest, AStorageFileThatCannotBeWrittenKeepsTheNumbers)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("gone"));
    ASSERT_TRUE(QDir().mkdir(folder));
    FontRegistry &fonts = FontRegistry::instance();
    fonts.setStorageFile(folder + QStringLiteral("/numbers"));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    const qint16 id = fonts.GetFontFamilyID(QStringLiteral("Some Font"));
    EXPECT_EQ(id, FontRegistry::hashNumber(QStringLiteral("Some Font")));
    EXPECT_EQ(fonts.fontName(id), QStringLiteral("Some Font"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}
