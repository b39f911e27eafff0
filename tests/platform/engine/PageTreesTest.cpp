#include "platform/engine/PageTrees.h"
#include "platform/engine/VDatabase.h"
#include "platform/engine/VException.h"
#include "support/CraftedImage.h"
#include "support/DamagedImage.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// What walking the trees of the roots, in their order, finds: the first
// fault's words, or "passes" and the leaves of each tree.
QString walked(PageTrees &trees, const std::vector<uint32_t> &roots)
{
    QString outcome = QStringLiteral("passes");
    try {
        for (const uint32_t root : roots)
            trees.walk(root);
    } catch (const VException &e) {
        return e.message();
    }
    for (const uint32_t root : roots) {
        outcome += QStringLiteral("; %1:").arg(root);
        for (const uint32_t leaf : *trees.leavesOf(root))
            outcome += QStringLiteral(" %1").arg(leaf);
    }
    return outcome;
}

// Two tables of some pages each: their roots are pages 2 and 3.
const QStringList kTwoTables = {
    QStringLiteral("CREATE TABLE a (t TEXT)"),
    QStringLiteral("CREATE TABLE b (t TEXT)"),
    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                   "INSERT INTO a (t) SELECT printf('%.*c', 100, 'a') FROM n"),
    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                   "INSERT INTO b (t) SELECT printf('%.*c', 100, 'b') FROM n"),
};

const testsupport::DamagedImage kDamaged{
    {QStringLiteral("CREATE TABLE a (t TEXT)"), QStringLiteral("CREATE TABLE b (t TEXT)")},
    QStringLiteral("a"),
    QStringLiteral("INSERT INTO a (t) VALUES (printf('%.*c', %1, 'x'))")};

} // namespace

// The trees walked where the image is read, then asked for by the opening
// of the file: whatever it asks for, in whatever order, it gets what
// walking them then would find. Asked for in the order walked ahead, they
// are not walked again (a tree walked twice would be refused as using its
// pages twice).
TEST(PageTrees, TreesWalkedAheadGiveWhatWalkingThemWhenAskedForFinds)
{
    struct Case {
        const char *name;
        std::function<QByteArray()> image;
        std::vector<uint32_t> roots;
        const char *outcome; // how it begins
    };
    const auto twoTables = [] { return testsupport::craftedImage(kTwoTables); };
    const Case cases[] = {
        {"in the order walked ahead", twoTables, {1, 2, 3}, "passes"},
        {"fewer of them", twoTables, {1, 2}, "passes"},
        {"in another order", twoTables, {1, 3, 2}, "passes"},
        {"without the schema first", twoTables, {2, 1, 3}, "passes"},
        {"a tree twice", twoTables, {1, 2, 2}, "the dictionary database is damaged (page 2 is used twice)"},
        {"a page of another tree", twoTables, {1, 2, 3, 4}, "the dictionary database is damaged (page 4 is used twice)"},
        {"a tree leading into itself", [] { return kDamaged.treeLeadingIntoItself(); }, {1, 2, 3},
         "the dictionary database is damaged (page 2 is used twice)"},
        {"cells overlapping", [] { return kDamaged.cellsOverlapping(); }, {1, 2, 3},
         "the dictionary database is damaged (the cells of page"},
        {"records sharing one chain", [] { return kDamaged.recordsSharingOneChain(20, 100000); }, {1, 2, 3},
         "the dictionary database is damaged (page"},
        {"pointer-map pages",
         [] {
             QByteArray image = testsupport::craftedImage(kTwoTables);
             image[55] = 3; // the largest root page
             return image;
         },
         {1}, "the file is not a dictionary database (it keeps pointer-map pages)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray image = c.image();
        ASSERT_FALSE(image.isEmpty());
        const auto *bytes = reinterpret_cast<const unsigned char *>(image.constData());
        PageTrees now(bytes, image.size(), VDatabase::kMaxValueBytes);
        const QString expected = walked(now, c.roots);
        EXPECT_TRUE(expected.startsWith(QLatin1String(c.outcome))) << expected.toStdString();
        const std::unique_ptr<PageTrees> ahead = PageTrees::walkedAhead(bytes, image.size(), VDatabase::kMaxValueBytes);
        EXPECT_EQ(walked(*ahead, c.roots), expected);
    }
}
