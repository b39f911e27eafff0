/*
 * Tests LinkFile::parse on byte strings and LinkFile::read and readHead on files in a temporary
 * folder. Parsing takes the first three lines at LF, CR or CRLF ends and leaves missing lines
 * empty. It cuts a long line at kMaxLineLength and looks at no more than kMaxFileBytes. Reading
 * accepts a regular file or a symbolic link to one. It gives nothing for a FIFO, a device, a
 * folder, a missing file or an empty path.
 */
#include "links/LinkFile.h"

#include "FakeTextItems.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using links::LinkFile;

struct ParseCase {
    const char *name;
    QByteArray bytes;
    LinkFile expected;
};

LinkFile lines(const char *caption, const char *address, const char *toolTip)
{
    return LinkFile{QString::fromUtf8(caption), QString::fromUtf8(address), QString::fromUtf8(toolTip)};
}

TEST(LinkFileParse, ReadsTheFirstThreeLinesAtAnyLineEnd)
{
    // CRLF counts as one line end but CR CR and LF CR as two, so "a\r\rc" has an empty second
    // line. The last case expects bytes above 0x7F to be read as MacRoman, with 0x8A as ä.
    const ParseCase cases[] = {
        {"three lines, LF", "Cap\nhttps://a.example/\nTip", lines("Cap", "https://a.example/", "Tip")},
        {"as installed, LF at the end", "Cap\nhttps://a.example/\nTip\n", lines("Cap", "https://a.example/", "Tip")},
        {"CR", "Cap\rhttps://a.example/\rTip\r", lines("Cap", "https://a.example/", "Tip")},
        {"CRLF", "Cap\r\nhttps://a.example/\r\nTip\r\n", lines("Cap", "https://a.example/", "Tip")},
        {"mixed line ends", "Cap\r\nhttps://a.example/\rTip\n", lines("Cap", "https://a.example/", "Tip")},
        {"one line", "Cap", lines("Cap", "", "")},
        {"one line with its end", "Cap\n", lines("Cap", "", "")},
        {"two lines", "Cap\r\nhttps://a.example/", lines("Cap", "https://a.example/", "")},
        {"empty", "", lines("", "", "")},
        {"an empty item as installed", "\n", lines("", "", "")},
        {"more than three lines", "a\nb\nc\nd\ne\n", lines("a", "b", "c")},
        {"empty lines count", "\n\nTip", lines("", "", "Tip")},
        {"CR CR is two line ends", "a\r\rc", lines("a", "", "c")},
        {"LF CR is two line ends", "a\n\rc", lines("a", "", "c")},
        {"MacRoman bytes", "Gr\x8A\xD5s\n\nK\x8Ase", lines("Gr\u00E4\u2019s", "", "K\u00E4se")},
    };
    for (const ParseCase &c : cases)
        EXPECT_EQ(LinkFile::parse(c.bytes), c.expected) << c.name;
}

TEST(LinkFileParse, CutsLongLinesAndReadsOnlyTheStartOfALongFile)
{
    const QByteArray longLine(5000, 'x');
    // The first line is 5000 bytes, longer than kMaxLineLength: its excess is dropped, and the
    // next line is still read as the address.
    const LinkFile cut = LinkFile::parse(longLine + "\nhttps://a.example/\nTip");
    EXPECT_EQ(cut.caption, QString(LinkFile::kMaxLineLength, u'x'));
    EXPECT_EQ(cut.address, u"https://a.example/");
    EXPECT_EQ(cut.toolTip, u"Tip");

    // Lines that start beyond the bytes read are missing lines.
    const QByteArray beyond(LinkFile::kMaxFileBytes, 'y');
    // A first line that fills the whole read window leaves the address and tip beyond it unread,
    // and the caption is still cut to kMaxLineLength.
    EXPECT_EQ(LinkFile::parse(beyond + "\nhttps://a.example/\nTip"),
              (LinkFile{QString(LinkFile::kMaxLineLength, u'y'), {}, {}}));
}

class LinkFileRead : public ::testing::Test {
protected:
    QString path(const char *name) const { return dir_.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir_;
};

TEST_F(LinkFileRead, ReadsARegularFile)
{
    writeFile(path("01.txt"), "Cap\r\nhttps://a.example/\r\nTip\r\nmore\r\n");
    EXPECT_EQ(LinkFile::read(path("01.txt")), lines("Cap", "https://a.example/", "Tip"));
}

TEST_F(LinkFileRead, FollowsALinkToARegularFile)
{
    writeFile(path("target"), "Cap\nhttps://a.example/\nTip\n");
    // On Unix QFile::link makes a symbolic link, so read has to follow it to the target.
    ASSERT_TRUE(QFile::link(path("target"), path("01.txt")));
    EXPECT_EQ(LinkFile::read(path("01.txt")), lines("Cap", "https://a.example/", "Tip"));
}

TEST_F(LinkFileRead, GivesNothingForWhatIsNotARegularFile)
{
    // mkfifo gives 0 on success; the FIFO has no writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.txt")).constData(), 0600), 0);
    // The device is reached through a link named like a link file, so the ".txt" name alone must
    // not let it through.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("zero.txt")));
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder.txt")));
    // A FIFO without a writer would block a plain open; /dev/zero never ends.
    EXPECT_FALSE(LinkFile::read(path("fifo.txt")));
    EXPECT_FALSE(LinkFile::read(path("zero.txt")));
    EXPECT_FALSE(LinkFile::read(path("folder.txt")));
    EXPECT_FALSE(LinkFile::read(path("missing.txt")));
    // An empty path must give nothing.
    EXPECT_FALSE(LinkFile::read(QString()));
}

TEST_F(LinkFileRead, ReadsOnlyTheStartOfAHugeFile)
{
    const QString huge = path("01.txt");
    writeFile(huge, "Cap\nhttps://a.example/\nTip\n");
    {
        QFile file(huge);
        // Extending the file to 4 GiB leaves a hole and uses little disk, yet a read of the whole
        // file would have to go through all of it.
        ASSERT_TRUE(file.resize(qint64(4) << 30));   // 4 GiB, sparse
    }
    const auto head = LinkFile::readHead(huge, LinkFile::kMaxFileBytes);
    ASSERT_TRUE(head);
    // readHead returns exactly the requested number of bytes, not the file's size.
    EXPECT_EQ(head->size(), LinkFile::kMaxFileBytes);
    EXPECT_EQ(LinkFile::read(huge), lines("Cap", "https://a.example/", "Tip"));
}

} // namespace
