/*
 * Tests reading dictd sources: decoding base-64 numbers, collecting the entries the index points
 * to, and gunzip's failures.
 */
#include "build-dictionary/DictdSource.h"

#include <gtest/gtest.h>
#include <stdexcept>

TEST(DictdSource, Base64Numbers)
{
    // The digits run A–Z, a–z, 0–9, + and / for 0 to 63, the first digit the highest: "BA" is
    // 1×64+0 = 64. Empty text or a character outside these digits gives -1.
    EXPECT_EQ(DictdSource::decodeNumber("A"), 0);
    EXPECT_EQ(DictdSource::decodeNumber("B"), 1);
    EXPECT_EQ(DictdSource::decodeNumber("BA"), 64);
    EXPECT_EQ(DictdSource::decodeNumber("/"), 63);
    EXPECT_EQ(DictdSource::decodeNumber(""), -1);
    EXPECT_EQ(DictdSource::decodeNumber("A-"), -1);
}

TEST(DictdSource, EntriesOnceInDataOrderAndBadLinesSkipped)
{
    const QByteArray data = "00-database-info\nabout\nbeta\nBETA\nalpha\nALPHA\n";
    // beta at 23 (X) length 10 (K), alpha at 33 (h) length 12 (M)
    const QByteArray index = "00-database-info\tA\tX\n"
                             "alpha\th\tM\n"
                             "beta\tX\tK\n"
                             "b\tX\tK\n"           // the same entry under another word
                             "broken\t!!\tK\n"
                             "outside\tZZZZ\tK\n"
                             "short\n";
    const DictdSource source(index, data);
    const auto entries = source.entries();
    // Entries come out in data order and once each, while the header and every bad line drop out.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], QStringLiteral("beta\nBETA\n"));
    EXPECT_EQ(entries[1], QStringLiteral("alpha\nALPHA\n"));
}

TEST(DictdSource, DamagedGzipRaises)
{
    // A gzip header followed by garbage and an empty input both throw.
    EXPECT_THROW(DictdSource::gunzip(QByteArray("\x1f\x8b\x08\x00garbage", 12)), std::runtime_error);
    EXPECT_THROW(DictdSource::gunzip(QByteArray()), std::runtime_error);
}
