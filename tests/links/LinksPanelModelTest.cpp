/*
 * Tests LinksPanelModel::load and chooseLanguageFolder on a temporary data folder. When there is
 * no links folder, load installs the edition's link files first and fills the labels of slots 1 to
 * kLinkSlots from the chosen language folder. An existing links folder is read as it stands, with
 * nothing installed into it. The language folder is used when it holds any entry, otherwise
 * English is used. A file missing from the chosen folder leaves its label empty, and leftover
 * staging from a broken start is completed.
 */
#include "links/LinksPanelModel.h"

#include "links/LinkInstaller.h"

#include "FakeTextItems.h"
#include "platform/core/DataDirectory.h"
#include "resources/ResourceItems.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace {

using namespace links;

class LinksPanelLoad : public ::testing::Test {
protected:
    QString links() const { return linksFolderPath(data_.path()); }
    // Takes a path relative to the links folder, such as "English/02.txt".
    QString linkPath(const char *folderAndFile) const
    {
        return QDir(links()).filePath(QString::fromUtf8(folderAndFile));
    }
    void makeFolders(const QStringList &folders) const
    {
        // ASSERT in this void helper returns only from the helper; the calling test goes on.
        for (const QString &folder : folders)
            ASSERT_TRUE(QDir(links()).mkpath(folder));
    }

    QTemporaryDir data_;
};

struct FirstStart {
    const char *edition;
    const char *language;
    // Slots missing from this map are expected to have a default LinkLabel.
    std::map<int, int> itemOfSlot;   // the slots with a link, and their text items
};

// Gives consecutive items in slot order: ({1, 2, 4}, 169) maps 1→169, 2→170 and 4→171.
std::map<int, int> slotsFrom(std::initializer_list<int> slotNumbers, int firstItem)
{
    std::map<int, int> m;
    for (int slot : slotNumbers)
        m[slot] = firstItem++;
    return m;
}

TEST_F(LinksPanelLoad, FirstStartOfEachEditionFillsTheLabels)
{
    const FakeTextItems texts;
    const FirstStart cases[] = {
        {"eg902", "English", slotsFrom({1, 2, 4, 5, 7, 8, 10, 11}, 169)},
        {"eg902", "German", slotsFrom({1, 2, 4, 5, 7, 8, 10, 11}, 169)},
        {"es902", "English", slotsFrom({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 185)},
        {"es902", "Spanish", slotsFrom({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 185)},   // empty: English
        {"ei902", "English", slotsFrom({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 197)},
        {"ei902", "Italian", slotsFrom({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 209)},
        {"je902", "Japanese", {}},
        {"je902", "English", {}},
    };
    for (const FirstStart &c : cases) {
        const std::string name = std::string(c.edition) + " in " + c.language;
        // Removing the links folder makes every case a first start, so load installs.
        ASSERT_TRUE(QDir(links()).removeRecursively());
        const LinksPanelModel model = LinksPanelModel::load(data_.path(), QString::fromUtf8(c.language),
                                                            QString::fromUtf8(c.edition));
        // Six language folders are made on every first start, even for je902.
        EXPECT_EQ(QDir(links()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 6) << name;
        for (int slot = 1; slot <= kLinkSlots; ++slot) {
            const auto it = c.itemOfSlot.find(slot);
            const LinkLabel expected = it == c.itemOfSlot.end()
                ? LinkLabel{}
                : LinkLabel{FakeTextItems::labelText(it->second), QStringLiteral("Tip %1").arg(it->second)};
            EXPECT_EQ(model.label(slot), expected) << name << ", slot " << slot;
        }
    }
}

TEST_F(LinksPanelLoad, FirstStartWithTheShippedTextsOfTheEnglishGermanEdition)
{
    platform::setDataDirectory(QStringLiteral(BUILD_DATA_DIR));
    ResourceItems::releaseResourceItems();
    const LinksPanelModel model = LinksPanelModel::load(data_.path(), QStringLiteral("English"), u"eg902");
    for (int slot : {1, 2, 4, 5, 7, 8, 10, 11}) {
        // Each filled slot shows an https address after CR CR and has a tooltip.
        EXPECT_TRUE(model.label(slot).text.contains(QStringLiteral("\r\rhttps://"))) << slot;
        EXPECT_FALSE(model.label(slot).toolTip.isEmpty()) << slot;
    }
    EXPECT_EQ(model.label(1).text, QStringLiteral("Wikipedia (English)\r\rhttps://en.wikipedia.org/"));
    // Slots 3, 6, 9 and 12 have no eg902 link file and stay default.
    for (int slot : {3, 6, 9, 12})
        EXPECT_EQ(model.label(slot), LinkLabel{}) << slot;
    ResourceItems::releaseResourceItems();
    platform::setDataDirectory(QString());
}

TEST_F(LinksPanelLoad, AnExistingLinksFolderIsReadAsItStands)
{
    const FakeTextItems texts;
    // No language folder at all: nothing is installed, every label is empty.
    ASSERT_TRUE(QDir().mkpath(links()));
    LinksPanelModel model = LinksPanelModel::load(data_.path(), QStringLiteral("English"), u"eg902");
    // An existing but empty links folder stays empty: load does not install into it.
    EXPECT_TRUE(QDir(links()).isEmpty());
    for (int slot = 1; slot <= kLinkSlots; ++slot)
        EXPECT_EQ(model.label(slot), LinkLabel{}) << slot;

    // A file changed by hand shows as it is; a removed one empties its label only.
    makeFolders({QStringLiteral("English")});
    writeFile(linkPath("English/02.txt"), "Mine\r\nhttps://mine.example/\r\nMy tip\r\n");
    writeFile(linkPath("English/03.txt"), "Short");
    model = LinksPanelModel::load(data_.path(), QStringLiteral("English"), u"eg902");
    EXPECT_EQ(model.label(2), (LinkLabel{QStringLiteral("Mine\r\rhttps://mine.example/"), QStringLiteral("My tip")}));
    // A one-line file gives "Short" followed by CR CR and no tooltip.
    EXPECT_EQ(model.label(3), (LinkLabel{QStringLiteral("Short\r\r"), QString()}));
    // Slot 1 stays empty although eg902 installs slot 1 on a first start.
    EXPECT_EQ(model.label(1), LinkLabel{});
}

struct FolderCase {
    const char *language;
    const char *chosen;
};

TEST_F(LinksPanelLoad, ChoosesTheLanguageFolderOrEnglish)
{
    makeFolders({QStringLiteral("English"), QStringLiteral("French"), QStringLiteral("German"),
                 QStringLiteral("Spanish")});
    writeFile(linkPath("English/01.txt"), "E1");
    writeFile(linkPath("German/02.txt"), "G2");
    // A hidden entry is enough to make Spanish the chosen folder.
    writeFile(linkPath("Spanish/.hidden"), "");
    // "Italian" is a regular file, so it is not taken as a folder.
    writeFile(linkPath("Italian"), "a file, not a folder");
    const FolderCase cases[] = {
        {"German", "German"},
        {"English", "English"},
        {"Spanish", "Spanish"},        // holds an item, if not a link file
        {"French", "English"},         // empty
        {"Japanese", "English"},       // missing
        {"Italian", "English"},        // not a folder
        {"", "English"},
        {".", "English"},
        {"..", "English"},
        {"../Links/German", "English"},   // a path, not a folder name
    };
    // The result is always a full path under the links folder, either the language's folder or
    // English.
    for (const FolderCase &c : cases) {
        EXPECT_EQ(LinksPanelModel::chooseLanguageFolder(links(), QString::fromUtf8(c.language)),
                  QDir(links()).filePath(QString::fromUtf8(c.chosen)))
            << c.language;
    }
}

TEST_F(LinksPanelLoad, AFileMissingFromTheChosenFolderIsNotTakenFromEnglish)
{
    makeFolders({QStringLiteral("English"), QStringLiteral("German")});
    writeFile(linkPath("English/01.txt"), "E1\nhttps://e.example/1\n");
    writeFile(linkPath("English/02.txt"), "E2\nhttps://e.example/2\n");
    writeFile(linkPath("German/02.txt"), "G2\nhttps://g.example/2\nTip G2\n");
    const LinksPanelModel model = LinksPanelModel::load(data_.path(), QStringLiteral("German"), u"eg902");
    // German is chosen because it holds a file, though English has more.
    EXPECT_EQ(model.folder(), QDir(links()).filePath(QStringLiteral("German")));
    // Slot 1 stays empty even though English/01.txt exists.
    EXPECT_EQ(model.label(1), LinkLabel{});
    EXPECT_EQ(model.label(2), (LinkLabel{QStringLiteral("G2\r\rhttps://g.example/2"), QStringLiteral("Tip G2")}));
}

TEST_F(LinksPanelLoad, WithoutAnEnglishFolderEveryLabelIsEmpty)
{
    makeFolders({QStringLiteral("French")});
    const LinksPanelModel model = LinksPanelModel::load(data_.path(), QStringLiteral("French"), u"eg902");
    // Out-of-range slots 0 and 13 also give a default label.
    for (int slot = 0; slot <= kLinkSlots + 1; ++slot)
        EXPECT_EQ(model.label(slot), LinkLabel{}) << slot;
}

TEST_F(LinksPanelLoad, AnInterruptedFirstStartIsTakenUpAtTheNext)
{
    const FakeTextItems texts;
    // A staging folder with one partial file, as a broken first start leaves it.
    ASSERT_TRUE(QDir(data_.path()).mkpath(QStringLiteral(".Links.partial/English")));
    writeFile(QDir(data_.path()).filePath(QStringLiteral(".Links.partial/English/01.txt")), "Half");
    const LinksPanelModel model = LinksPanelModel::load(data_.path(), QStringLiteral("English"), u"eg902");
    // Slots 1 and 11 hold items 169 and 176, the first and last of eg902, so the installation was
    // completed in full.
    EXPECT_EQ(model.label(1).text, FakeTextItems::labelText(169));
    EXPECT_EQ(model.label(11).text, FakeTextItems::labelText(176));
    EXPECT_FALSE(QFileInfo::exists(QDir(data_.path()).filePath(QStringLiteral(".Links.partial"))));
}

} // namespace
