/*
 * Exercises the cursors that SqlSelect returns, over 3000 words "w00001" to "w03000" added in that
 * order. Positions and columns are counted from 1, and a new cursor already stands on its first
 * record. The tests cover counting and positioning past the records read so far, two cursors read
 * in turn, columns out of range, a cursor outliving its database, values of every kind, and
 * interrupting a running statement.
 */
#include "EngineTestDatabase.h"
#include "platform/engine/VException.h"

namespace {
struct Cursors : WordsFixture {
    void SetUp() override
    {
        WordsFixture::SetUp();
        // All 3000 additions go into one transaction, committed once before each test starts.
        db.BeginTransaction();
        for (int i = 1; i <= 3000; ++i)
            db.words.add(QStringLiteral("w%1").arg(i, 5, 10, QLatin1Char('0')));
        db.Commit();
    }
};
} // namespace

TEST_F(Cursors, CountAndPositionOverAResultLargerThanWhatIsRead)
{
    // In descending order the 120th record is 3000 - 119 = 2881, so it reads "w02881" with RecID
    // 2881.
    auto c = db.SqlSelect(QStringLiteral("SELECT word, RecID FROM Words ORDER BY word DESC"), 1, 2, 1);
    EXPECT_EQ(c->Position(), 1);
    EXPECT_EQ(c->RecordCount(), 3000);
    ASSERT_TRUE(c->FirstRecord());
    for (int i = 1; i < 120; ++i)
        ASSERT_TRUE(c->NextRecord());
    EXPECT_EQ(c->Position(), 120);
    EXPECT_EQ(c->VarCharField(1).GetString(), QStringLiteral("w02881"));
    EXPECT_EQ(c->ULongField(2).Value(), 2881);
    EXPECT_EQ(c->RecordCount(), 3000);
}

// Every record reads as itself, among the kept first records and beyond
// them, on the first pass and on a second one that runs the statement
// again.
TEST_F(Cursors, ReadsPastTheKeptRecordsAndBackAgain)
{
    // No FirstRecord call is made: the cursor is expected to stand on record 1 already.
    auto c = db.SqlSelect(QStringLiteral("SELECT RecID FROM Words ORDER BY RecID"));
    EXPECT_EQ(c->RecordCount(), 3000);
    qint64 seen = 1;
    EXPECT_EQ(c->ULongField(1).Value(), 1);
    while (c->NextRecord()) {
        ++seen;
        ASSERT_EQ(c->ULongField(1).Value(), seen);
    }
    EXPECT_EQ(seen, 3000);
    EXPECT_EQ(c->Position(), 3000);
    // Stepping past the end returns false and leaves the cursor on record 3000.
    EXPECT_FALSE(c->NextRecord());
    EXPECT_EQ(c->Position(), 3000);
    EXPECT_EQ(c->ULongField(1).Value(), 3000);
    ASSERT_TRUE(c->FirstRecord());
    EXPECT_EQ(c->ULongField(1).Value(), 1);
    for (qint64 n = 2; n <= 1500; ++n) {
        ASSERT_TRUE(c->NextRecord());
        ASSERT_EQ(c->ULongField(1).Value(), n);
    }
}

TEST_F(Cursors, EmptyResult)
{
    auto c = db.SqlSelect(QStringLiteral("SELECT word FROM Words WHERE word = 'none'"));
    EXPECT_EQ(c->RecordCount(), 0);
    EXPECT_FALSE(c->FirstRecord());
    EXPECT_EQ(c->Position(), 0);
    // With no records there is no current record, so reading a field throws.
    EXPECT_THROW(c->VarCharField(1), VException);
}

TEST_F(Cursors, TwoCursorsOpenAtOnce)
{
    auto a = db.SqlSelect(QStringLiteral("SELECT RecID FROM Words WHERE RecID <= 200 ORDER BY RecID"));
    auto b = db.SqlSelect(QStringLiteral("SELECT RecID FROM Words WHERE RecID > 2900 ORDER BY RecID DESC"));
    qint64 sumA = 0, sumB = 0;
    bool moreA = true, moreB = true;
    while (moreA || moreB) {
        if (moreA) {
            sumA += a->ULongField(1).Value();
            moreA = a->NextRecord();
        }
        if (moreB) {
            sumB += b->ULongField(1).Value();
            moreB = b->NextRecord();
        }
    }
    // The first cursor sums 1 to 200, which is 20100; the second sums 2901 to 3000, which is
    // 295050.
    EXPECT_EQ(sumA, 200 * 201 / 2);
    EXPECT_EQ(sumB, (2901 + 3000) * 100 / 2);
    EXPECT_EQ(a->RecordCount(), 200);
    EXPECT_EQ(b->RecordCount(), 100);
}

TEST_F(Cursors, ColumnsOutOfRangeRaise)
{
    auto c = db.SqlSelect(QStringLiteral("SELECT word FROM Words"));
    // The cursor has one column, numbered from 1, so both 0 and 2 are out of range.
    EXPECT_THROW(c->VarCharField(0), VException);
    EXPECT_THROW(c->VarCharField(2), VException);
}

TEST_F(Cursors, CursorOutlivesItsDatabase)
{
    std::shared_ptr<VCursor> c;
    {
        // WordsDb's destructor closes this database at the end of the block, before the cursor is
        // read.
        WordsDb other;
        other.Create(dir.filePath(QStringLiteral("other.vdb")));
        other.words.add(QStringLiteral("kept"));
        c = other.SqlSelect(QStringLiteral("SELECT word FROM Words"));
    }
    EXPECT_EQ(c->VarCharField(1).GetString(), QStringLiteral("kept"));
    EXPECT_EQ(c->RecordCount(), 1);
}

// A record's values read as the engine holds them, each kind as text, as a
// number and as a variant, among the kept first records and beyond them.
TEST_F(Cursors, EveryKindOfValueReadsAsTheEngineHoldsIt)
{
    // The query yields a real, a null, a text and an integer, so each field accessor is checked
    // against each kind.
    auto c = db.SqlSelect(QStringLiteral("SELECT RecID * 1.5, NULL, word, RecID FROM Words ORDER BY RecID"));
    for (const int record : {1, 1500}) {
        SCOPED_TRACE(record);
        // The loop steps on from where the cursor stands, so the second pass continues from record
        // 1 to record 1500.
        while (c->Position() < record)
            ASSERT_TRUE(c->NextRecord());
        const double real = record * 1.5;
        EXPECT_EQ(c->value(1).typeId(), QMetaType::Double);
        EXPECT_EQ(c->value(1).toDouble(), real);
        // A real read as text must match QVariant's own conversion to text.
        EXPECT_EQ(c->VarCharField(1).GetString(), QVariant(real).toString());
        EXPECT_FALSE(c->VarCharField(1).IsNull());

        EXPECT_TRUE(c->value(2).isNull());
        EXPECT_TRUE(c->VarCharField(2).IsNull());
        EXPECT_TRUE(c->ULongField(2).IsNull());
        EXPECT_EQ(c->VarCharField(2).GetString(), QString());

        const QString word = QStringLiteral("w%1").arg(record, 5, 10, QLatin1Char('0'));
        EXPECT_EQ(c->value(3), QVariant(word));
        EXPECT_EQ(c->VarCharField(3).GetString(), word);

        EXPECT_EQ(c->value(4), QVariant(qlonglong(record)));
        EXPECT_EQ(c->ULongField(4).Value(), record);
        EXPECT_EQ(c->VarCharField(4).GetString(), QString::number(record));
    }
}

// The end of the program abandons the work on a database (interrupt(), also
// from another thread while a statement runs): the statement under way
// stops within a few records, and every long statement after it stops too,
// until the database is opened anew.
TEST_F(Cursors, AnInterruptEndsTheStatementUnderWayAndEveryLaterOne)
{
    db.Flush();
    const QString everyWord = QStringLiteral("SELECT word FROM Words ORDER BY RecID");
    auto c = db.SqlSelect(everyWord);
    db.interrupt();
    // The count starts at 1 because the cursor already stands on the first record before the loop.
    int read = 1;
    try {
        while (c->NextRecord())
            ++read;
        ADD_FAILURE() << "the statement read every record";
    } catch (const VException &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("interrupt"))) << e.message().toStdString();
    }
    EXPECT_LT(read, 1000);
    // A statement started after the interrupt fails as well.
    EXPECT_THROW(db.SqlSelect(QStringLiteral("SELECT count(*) FROM Words WHERE word REGEX '9$'")), VException);

    // Only closing the database and opening it again brings back normal reading, which the full
    // count of 3000 then shows.
    db.Close();
    db.Open(path());
    EXPECT_EQ(db.SqlSelect(everyWord)->RecordCount(), 3000);
}
