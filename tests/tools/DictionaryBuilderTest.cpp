#include "build-dictionary/DictionaryBuilder.h"
#include "dictionary/EIdb.h"
#include "support/FixtureData.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// dictd's base-64 digits of a number.
QByteArray dictdNumber(qint64 n)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QByteArray out;
    do {
        out.prepend(digits[n % 64]);
        n /= 64;
    } while (n > 0);
    return out;
}

// STEM.index and STEM.dict (uncompressed) in folder, one entry per text,
// each indexed under its first word.
void writeDictd(const QString &folder, const QString &stem, const QStringList &entries)
{
    QByteArray data;
    QByteArray index;
    for (const QString &entry : entries) {
        const QByteArray bytes = entry.toUtf8();
        index += bytes.left(bytes.indexOf(' ')) + '\t' + dictdNumber(data.size()) + '\t' + dictdNumber(bytes.size()) + '\n';
        data += bytes;
    }
    QFile dict(folder + QLatin1Char('/') + stem + QStringLiteral(".dict"));
    QFile idx(folder + QLatin1Char('/') + stem + QStringLiteral(".index"));
    ASSERT_TRUE(dict.open(QIODevice::WriteOnly) && idx.open(QIODevice::WriteOnly));
    dict.write(data);
    idx.write(index);
}

// The translation of the first entry whose headword is `headword`.
QString translationOf(const QString &database, const QString &headword)
{
    EIdb db;
    db.Open(database);
    auto cursor = db.SqlSelect(QStringLiteral("SELECT translated FROM Dictionary WHERE original='%1'").arg(headword));
    return cursor->FirstRecord() ? cursor->VarCharField(1).GetString() : QStringLiteral("(none)");
}

QStringList bookList(const QString &database)
{
    EIdb db;
    db.Open(database);
    QStringList names;
    QList<qint32> ids;
    db.booksT->getList(names, ids, {});
    return names;
}

class DictionaryBuilderTest : public ::testing::Test {
protected:
    testsupport::FixtureData data{false};   // the database key
    QTemporaryDir dictd;
    QTemporaryDir out;
    QString database() const { return out.filePath(QStringLiteral("database_01.vdb")); }
};

// The English-Italian dictionary has no headword of three words: no empty
// phrase book is written for the lists to offer, and every entry of both
// dictionaries is in the database.
TEST_F(DictionaryBuilderTest, AnEditionWithoutPhrasesHasNoPhraseBook)
{
    writeDictd(dictd.path(), QStringLiteral("freedict-eng-ita"),
               {QStringLiteral("eat /ˈiːt/\nmangiare\n"), QStringLiteral("why /wˈaɪ/\nperché\n"),
                QStringLiteral("ice cream /ˈaɪs kɹˈiːm/\ngelato\n")});
    writeDictd(dictd.path(), QStringLiteral("freedict-ita-eng"),
               {QStringLiteral("mangiare /mandʒˈare/\nto eat\n"), QStringLiteral("perché /perkˈe/\nwhy, because\n")});

    const auto result = DictionaryBuilder::fromEdition(QStringLiteral("ei902"), database(), dictd.path());

    EXPECT_EQ(result.entries, 5);
    EXPECT_EQ(result.leftOut, 0);
    ASSERT_EQ(result.books.size(), 2u);
    EXPECT_EQ(result.books[0].name, QStringLiteral("Main Dictionary"));
    EXPECT_EQ(result.books[1].name, QStringLiteral("Italian-English (FreeDict)"));
    EXPECT_EQ(bookList(database()), (QStringList{QStringLiteral("Main Dictionary"), QStringLiteral("-"),
                                                 QStringLiteral("Italian-English (FreeDict)")}));
    EXPECT_EQ(translationOf(database(), QStringLiteral("mangiare")), QStringLiteral("to eat"));
    EXPECT_EQ(translationOf(database(), QStringLiteral("perché")), QStringLiteral("why, because"));
}

// Debian's English-Spanish dictionary ran the words of many translations
// together; they are spelled again from the Spanish headwords of the other
// dictionary. The other editions' translations are left as they are.
TEST_F(DictionaryBuilderTest, SpanishTranslationsGetTheirSpacesBack)
{
    const QStringList spanishEnglish = {
        QStringLiteral("mermelada de manzanas /mˌeɾmelˈaða ðe manθˈanas/\napple‐sauce\n"),
        QStringLiteral("salsa /sˈalsa/\nsauce\n"),
        QStringLiteral("manzana /manθˈana/\napple\n"),
    };
    const QString apple = QStringLiteral("apple /ˈapəl/\n1. mermeladademanzanas, salsademanzanas\n2. manzana\n");
    writeDictd(dictd.path(), QStringLiteral("freedict-eng-spa"), {apple});
    writeDictd(dictd.path(), QStringLiteral("freedict-spa-eng"), spanishEnglish);

    DictionaryBuilder::fromEdition(QStringLiteral("es902"), database(), dictd.path());
    EXPECT_EQ(translationOf(database(), QStringLiteral("apple")),
              QStringLiteral("1. mermelada de manzanas, salsa de manzanas; 2. manzana"));
    EXPECT_EQ(translationOf(database(), QStringLiteral("mermelada de manzanas")), QStringLiteral("apple‐sauce"));

    writeDictd(dictd.path(), QStringLiteral("freedict-eng-deu"), {apple});
    writeDictd(dictd.path(), QStringLiteral("freedict-deu-eng"), spanishEnglish);
    DictionaryBuilder::fromEdition(QStringLiteral("eg902"), database(), dictd.path());
    EXPECT_EQ(translationOf(database(), QStringLiteral("apple")),
              QStringLiteral("1. mermeladademanzanas, salsademanzanas; 2. manzana"));
}

// Without the further dictionary the edition is built from the main one
// alone, its spaces left as they are.
TEST_F(DictionaryBuilderTest, AMissingFurtherDictionaryIsLeftOut)
{
    writeDictd(dictd.path(), QStringLiteral("freedict-eng-spa"),
               {QStringLiteral("apple /ˈapəl/\nmermeladademanzanas\n")});
    const auto result = DictionaryBuilder::fromEdition(QStringLiteral("es902"), database(), dictd.path());
    ASSERT_EQ(result.books.size(), 1u);
    EXPECT_EQ(result.entries, 1);
    EXPECT_EQ(translationOf(database(), QStringLiteral("apple")), QStringLiteral("mermeladademanzanas"));
}

// The Japanese-English dictionary's glosses that follow a usage note reach
// the database, and its headwords lose their notes whole.
TEST_F(DictionaryBuilderTest, JapaneseGlossesAfterUsageNotesAreKept)
{
    writeDictd(dictd.path(), QStringLiteral("freedict-jpn-eng"),
               {QStringLiteral(" (ateji (phonetic) reading)  時化 /ɕike/, しけ /ɕˈike̞/\n"
                               "1. (noun (common) (futsuumeishi))\n"
                               "         Note: word usually written using kana alonestormy weather (at sea)\n"
                               "2.\n         Note: archaismpoor catch of fish\n")});
    writeDictd(dictd.path(), QStringLiteral("freedict-eng-jpn"), {QStringLiteral("storm /stˈɔːm/\n嵐\n")});

    const auto result = DictionaryBuilder::fromEdition(QStringLiteral("je902"), database(), dictd.path());
    EXPECT_EQ(result.entries, 2);
    EXPECT_EQ(translationOf(database(), QStringLiteral("時化")),
              QStringLiteral("1. (noun (common) (futsuumeishi)) stormy weather (at sea); 2. poor catch of fish"));
}

} // namespace
