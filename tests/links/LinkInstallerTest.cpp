/*
 * Tests editionLinkFiles and installLinks against FakeTextItems. kEditions lists, for each
 * edition, the link files expected as (language folder, slot, item) in the order they are written.
 * The LinkInstall fixture compares every file under the links folder with FakeTextItems::linkFile
 * of its item, and checks that the ".Links.partial" staging folder is gone. Further tests cover
 * file modes under a umask of 022, MacRoman output, a failed installation leaving nothing behind,
 * failure messages, and resuming or clearing leftover staging. The last test installs the shipped
 * texts from BUILD_DATA_DIR and checks that each caption reads back whole.
 */
#include "links/LinkInstaller.h"

#include "FakeTextItems.h"
#include "links/LinkFile.h"
#include "platform/core/DataDirectory.h"
#include "resources/ResourceItems.h"
#include "support/ScopedUmask.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using namespace links;

// QDir::entryList sorts by name by default, so the six folders are listed here in alphabetical
// order.
const QStringList kSixFolders = {QStringLiteral("English"), QStringLiteral("French"), QStringLiteral("German"),
                                 QStringLiteral("Italian"), QStringLiteral("Japanese"), QStringLiteral("Spanish")};

// One written link file: language folder, slot, text item number.
struct Written {
    QString folder;
    int slot;
    int item;
    friend bool operator==(const Written &, const Written &) = default;
};

// Slot i of the list gets item firstItem + i: kTopTwoRows from 169 gives slot 1→169, 2→170, 4→171
// and so on up to 11→176.
std::vector<Written> rows(const QString &folder, const std::vector<int> &slotNumbers, int firstItem)
{
    std::vector<Written> out;
    for (size_t i = 0; i < slotNumbers.size(); ++i)
        out.push_back({folder, slotNumbers[i], firstItem + static_cast<int>(i)});
    return out;
}

std::vector<Written> operator+(std::vector<Written> a, const std::vector<Written> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The eight slots of kTopTwoRows leave out 3, 6, 9 and 12.
const std::vector<int> kTopTwoRows = {1, 2, 4, 5, 7, 8, 10, 11};
const std::vector<int> kAllSlots = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// The link files of each edition, in the order they are written.
const std::map<QString, std::vector<Written>> kEditions = {
    {QStringLiteral("eg902"), rows(QStringLiteral("English"), kTopTwoRows, 169)
                                  + rows(QStringLiteral("German"), kTopTwoRows, 169)},
    {QStringLiteral("es902"), rows(QStringLiteral("English"), kAllSlots, 185)},
    {QStringLiteral("ei902"), rows(QStringLiteral("English"), kAllSlots, 197)
                                  + rows(QStringLiteral("Italian"), kAllSlots, 209)},
    {QStringLiteral("je902"), {}},
};

// Reads N from the first line "Caption N": for "Caption 171\n…" it gives 171, and 0 if the field
// is not a number.
int itemNumber(const QString &text)
{
    return text.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char(' '), 1).toInt();
}

class LinkInstall : public ::testing::Test {
protected:
    QString links() const { return linksFolderPath(data_.path()); }
    // The staging folder sits beside "Links" in the data folder, not inside it.
    QString staging() const { return QDir(data_.path()).filePath(QStringLiteral(".Links.partial")); }

    // Every file under "Links", by folder and name, with its bytes.
    std::map<QString, QByteArray> installedFiles() const
    {
        std::map<QString, QByteArray> files;
        // Two levels are walked: language folders, then the files in each, keyed like
        // "English/01.txt".
        for (const QString &folder : QDir(links()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            const QDir dir(QDir(links()).filePath(folder));
            for (const QString &name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
                files[folder + u'/' + name] = readAll(dir.filePath(name));
        }
        return files;
    }

    void expectInstalled(const QString &edition) const
    {
        // All six folders are expected even for je902, which writes no file.
        EXPECT_EQ(QDir(links()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), kSixFolders) << edition.toStdString();
        std::map<QString, QByteArray> expected;
        for (const Written &w : kEditions.at(edition))
            expected[w.folder + u'/' + linkFileName(w.slot)] = FakeTextItems::linkFile(w.item);
        EXPECT_EQ(installedFiles(), expected) << edition.toStdString();
        EXPECT_FALSE(QFileInfo::exists(staging()));
    }

    // texts_ is declared before data_, so the fake items are in place for the whole life of the
    // data folder.
    FakeTextItems texts_;
    QTemporaryDir data_;
};

TEST_F(LinkInstall, EachEditionListsItsItemsInTheOrderWritten)
{
    for (const auto &[edition, written] : kEditions) {
        std::vector<Written> listed;
        for (const LinkFileItem &item : editionLinkFiles(edition))
            listed.push_back({item.languageFolder, item.slot, itemNumber(item.text())});
        EXPECT_EQ(listed, written) << edition.toStdString();
        // The two letters alone name the same edition.
        EXPECT_EQ(editionLinkFiles(QStringView(edition).left(2)).size(), static_cast<qsizetype>(written.size()));
    }
    // An unknown edition gives an empty list.
    EXPECT_TRUE(editionLinkFiles(u"xx902").isEmpty());
}

TEST_F(LinkInstall, FirstStartOfEachEditionWritesItsFilesIntoTheSixFolders)
{
    for (const auto &[edition, written] : kEditions) {
        // removeRecursively also returns true when the folder is absent, as it is on the first
        // pass.
        ASSERT_TRUE(QDir(links()).removeRecursively());
        ASSERT_TRUE(installLinks(data_.path(), edition)) << edition.toStdString();
        expectInstalled(edition);
    }
}

// With the usual umask 022 the link folders were 0755 and the files 0644:
// every user could read them. They are the user's own.
TEST_F(LinkInstall, TheFoldersAndFilesAreTheUsersOwn)
{
    const testsupport::ScopedUmask usual(022);
    // With umask 022 alone, modes would come out 0755 and 0644; the checks below require 0700 and
    // 0600.
    ASSERT_TRUE(installLinks(data_.path(), QStringLiteral("eg902")));
    const auto mode = [](const QString &path) { return testsupport::permissionBits(QFile::encodeName(path).constData()); };
    EXPECT_EQ(mode(links()), 0700);
    for (const QString &folder : kSixFolders)
        EXPECT_EQ(mode(QDir(links()).filePath(folder)), 0700) << folder.toStdString();
    ASSERT_FALSE(installedFiles().empty());
    for (const auto &[name, bytes] : installedFiles())
        EXPECT_EQ(mode(QDir(links()).filePath(name)), 0600) << name.toStdString();
}

TEST_F(LinkInstall, AnEmptyItemGivesAFileOfOneLineEnd)
{
    // The item's text comes from a callable; this one returns an empty string.
    const QList<LinkFileItem> files = {{QStringLiteral("French"), 7, [] { return QString(); }}};
    ASSERT_TRUE(installLinks(data_.path(), files));
    EXPECT_EQ(readAll(QDir(links()).filePath(QStringLiteral("French/07.txt"))), QByteArray("\n"));
}

TEST_F(LinkInstall, WritesTheTextAsMacRoman)
{
    const QList<LinkFileItem> files = {{QStringLiteral("German"), 1, [] { return QStringLiteral("K\u00E4se\u2019s"); }}};
    ASSERT_TRUE(installLinks(data_.path(), files));
    // ä and ’ are expected as the MacRoman bytes 0x8A and 0xD5, with LF added at the end.
    EXPECT_EQ(readAll(QDir(links()).filePath(QStringLiteral("German/01.txt"))), QByteArray("K\x8Ase\xD5s\n"));
}

TEST_F(LinkInstall, ADecomposedLetterIsWrittenAsItsMacRomanLetter)
{
    // "n" and a combining tilde: one MacRoman letter, not "n?".
    const QList<LinkFileItem> files = {{QStringLiteral("English"), 2, [] { return QStringLiteral("Espan\u0303ol"); }}};
    ASSERT_TRUE(installLinks(data_.path(), files));
    // The n and combining tilde must be composed before encoding to give the one byte 0x96.
    EXPECT_EQ(readAll(QDir(links()).filePath(QStringLiteral("English/02.txt"))), QByteArray("Espa\x96ol\n"));
}

TEST_F(LinkInstall, AnInstallationThatFailsHalfwayLeavesNoLinksFolder)
{
    // The fifth file cannot be created: its folder is not one of the six.
    QList<LinkFileItem> files = editionLinkFiles(u"eg902");
    // Index 4 is English slot 7 (item 173); four files are already written to staging when this
    // one fails, so they have to be removed.
    files[4].languageFolder = QStringLiteral("Missing");
    EXPECT_FALSE(installLinks(data_.path(), files));
    // Neither the links folder nor the staging folder may be left after the failure.
    EXPECT_FALSE(QFileInfo::exists(links()));
    EXPECT_FALSE(QFileInfo::exists(staging()));

    // So the next start installs everything.
    ASSERT_TRUE(installLinks(data_.path(), u"eg902"));
    expectInstalled(QStringLiteral("eg902"));
}

// A folder that cannot be made (as on a full disk) is reported with the
// path and the system's reason. Shapes that fail for root too.
TEST_F(LinkInstall, WhatCannotBeMadeIsSaidWithItsReason)
{
    struct Case {
        const char *name;
        QString dataFolder;    // where the links are installed
        QString blocked;       // the path the failure names
        QString reason;
    };
    // This regular file serves as a data folder, so making ".Links.partial" under it fails with
    // ENOTDIR.
    const QString file = QDir(data_.path()).filePath(QStringLiteral("a file"));
    writeFile(file, "not a folder");
    const Case cases[] = {
        {"UnderARegularFile", file, file + QStringLiteral("/.Links.partial"), qt_error_string(ENOTDIR)},
        {"LinksIsARegularFile", data_.path(), links(), qt_error_string(EEXIST)},
    };
    // Written after the cases are built; the first case uses another data folder, so this file
    // does not affect it.
    writeFile(links(), "in the way");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const InstallResult result = installLinks(c.dataFolder, u"eg902");
        EXPECT_FALSE(result.ok());
        // The failure text must name the blocked path in double quotes.
        EXPECT_TRUE(result.failure.contains(QLatin1Char('"') + c.blocked + QLatin1Char('"')))
            << result.failure.toStdString();
        EXPECT_TRUE(result.failure.contains(c.reason)) << result.failure.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(c.dataFolder).filePath(QStringLiteral(".Links.partial"))));
    }
    EXPECT_TRUE(QFileInfo(links()).isFile()) << "what stands in the way is left as it is";
}

TEST_F(LinkInstall, AnInterruptedInstallationIsTakenUpAgain)
{
    // What a start that ended halfway through the installation leaves behind.
    const QDir data(data_.path());
    // Leftovers from a broken start: a staging English folder with one partial file and one stray
    // file.
    ASSERT_TRUE(data.mkpath(QStringLiteral(".Links.partial/English")));
    writeFile(QDir(staging()).filePath(QStringLiteral("English/01.txt")), "Cap");
    writeFile(QDir(staging()).filePath(QStringLiteral("English/02.txt")), "stray");

    ASSERT_TRUE(installLinks(data_.path(), u"es902"));
    // expectInstalled compares bytes exactly, so neither "Cap" nor "stray" may survive into the
    // result.
    expectInstalled(QStringLiteral("es902"));
}

TEST_F(LinkInstall, AStagingFileInTheWayIsRemoved)
{
    // Staging is a regular file here; je902 writes no link files but must still make the six
    // folders.
    writeFile(staging(), "not a folder");
    ASSERT_TRUE(installLinks(data_.path(), u"je902"));
    expectInstalled(QStringLiteral("je902"));
}

// The program's own text items: every caption reaches the labels whole
// through the MacRoman link files, the Spanish names with their letters.
TEST(ProgramLinkTexts, CaptionsKeepEveryLetter)
{
    // BUILD_DATA_DIR holds the program's own text items; releasing makes them load from there.
    platform::setDataDirectory(QStringLiteral(BUILD_DATA_DIR));
    ResourceItems::releaseResourceItems();
    QTemporaryDir data;
    std::map<QString, QString> spanish;
    for (const QString &edition : {QStringLiteral("eg902"), QStringLiteral("ei902"), QStringLiteral("es902")}) {
        // Each edition is installed into a fresh links folder.
        ASSERT_TRUE(QDir(linksFolderPath(data.path())).removeRecursively());
        ASSERT_TRUE(installLinks(data.path(), edition));
        for (const LinkFileItem &item : editionLinkFiles(edition)) {
            const auto file = LinkFile::read(
                QDir(linksFolderPath(data.path())).filePath(item.languageFolder + u'/' + linkFileName(item.slot)));
            ASSERT_TRUE(file.has_value());
            // The caption read back must equal the item's first line, so any letter lost in
            // MacRoman fails here.
            EXPECT_EQ(file->caption, item.text().section(QLatin1Char('\n'), 0, 0)) << edition.toStdString();
            // Only es902 captions are kept, by file name, for the checks below.
            if (edition == u"es902")
                spanish[linkFileName(item.slot)] = file->caption;
        }
    }
    EXPECT_EQ(spanish[QStringLiteral("02.txt")], QStringLiteral("Wikipedia (Espa\u00F1ol)"));
    EXPECT_EQ(spanish[QStringLiteral("05.txt")], QStringLiteral("Real Academia Espa\u00F1ola"));
    EXPECT_EQ(spanish[QStringLiteral("08.txt")], QStringLiteral("El Pa\u00EDs"));
    // Restores the state the other tests expect.
    ResourceItems::releaseResourceItems();
    platform::setDataDirectory(QString());
}

} // namespace
