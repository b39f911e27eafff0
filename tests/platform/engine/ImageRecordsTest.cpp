#include "platform/engine/ImageRecords.h"
#include "platform/engine/DatabaseHeader.h"
#include "platform/engine/PageTrees.h"
#include "platform/engine/RecordValues.h"
#include "platform/engine/VDatabase.h"
#include "support/CraftedImage.h"

#include <gtest/gtest.h>

#include <map>

// A table's records read where they lie in the image, through the leaf
// pages that the walk of its tree found: in the order of their ids, over
// many leaves, with ids missing between them. Records short enough lie
// whole on their page and are found there; longer ones go on over overflow
// pages and are not.
TEST(ImageRecords, RecordsAreFoundOnTheLeavesTheWalkFoundAndThoseOverOverflowPagesAreNot)
{
    struct Case {
        long long id;
        int length; // of its text, in a record of pages of 4096 bytes
        bool whole;
    };
    const Case cases[] = {
        {1, 2, true},       {2, 1, true},       {700, 4000, true},    {701, 4058, true},  {702, 4059, false},
        {703, 4100, false}, {1500, 70000, false}, {1501, 100, true}, {4999, 3000, true}, {5000, 300000, false},
    };
    QStringList statements = {
        QStringLiteral("CREATE TABLE t (a TEXT)"),
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                       "INSERT INTO t (rowid, a) SELECT i, 'record ' || i FROM n"),
        QStringLiteral("DELETE FROM t WHERE rowid BETWEEN 2000 AND 2999"),
    };
    std::map<long long, std::optional<QByteArray>> expected; // nullopt: not whole on its page
    for (long long id = 1; id <= 5000; ++id) {
        if (id < 2000 || id > 2999)
            expected[id] = QByteArray("record ") + QByteArray::number(id);
    }
    for (const Case &c : cases) {
        statements << QStringLiteral("UPDATE t SET a = printf('%.*c', %1, 'x') WHERE rowid = %2").arg(c.length).arg(c.id);
        expected[c.id] = c.whole ? std::optional(QByteArray(c.length, 'x')) : std::nullopt;
    }
    const QByteArray image = testsupport::craftedImage(statements);
    ASSERT_FALSE(image.isEmpty());

    const auto *bytes = reinterpret_cast<const unsigned char *>(image.constData());
    const std::shared_ptr<const PageTrees> trees = PageTrees::walkedAhead(
        bytes, image.size(), DatabaseHeader(bytes, image.size()), VDatabase::kMaxValueBytes);
    const uint32_t root = 2; // the first table made
    trees->checkTableTrees({root});
    ASSERT_NE(trees->leavesOf(root), nullptr);
    EXPECT_GT(trees->leavesOf(root)->size(), 20u);
    EXPECT_EQ(trees->leavesOf(3), nullptr);

    ImageRecords records(trees, root, nullptr);
    for (long long id = 0; id <= 5001; ++id) {
        SCOPED_TRACE(id);
        const auto found = expected.find(id);
        const unsigned char *end = nullptr;
        const unsigned char *payload = records.payloadOf(id, &end);
        if (found == expected.end() || !found->second) {
            EXPECT_EQ(payload, nullptr);
            continue;
        }
        ASSERT_NE(payload, nullptr);
        RecordValues::Value value;
        ASSERT_TRUE(RecordValues::values(payload, end, {0}, &value));
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(value.bytes), qsizetype(value.length)), *found->second);
    }
    // A tree that was not walked has no records to find.
    const unsigned char *end = nullptr;
    EXPECT_EQ(ImageRecords(trees, 3, nullptr).payloadOf(1, &end), nullptr);
}
