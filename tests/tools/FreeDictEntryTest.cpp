#include "build-dictionary/FreeDictEntry.h"

#include <gtest/gtest.h>

TEST(FreeDictEntry, Mapping)
{
    struct Case { const char *name; const char *text; const char *headword; const char *translation; const char *keys; };
    const Case cases[] = {
        {"pronunciation dropped, plural from the example and the reference",
         "vent mast /vˈɛnt mˈast/\nAbblasemast <masc> [naut.]\n         Note: Schiff\n"
         "      \"vent masts\"  - Abblasemasten\n see: {vent masts}, {exhaust pipe}\n",
         "vent mast", "Abblasemast <masc> [naut.]", "vent masts"},
        {"sentences are no inflected forms",
         "house /hˈaʊs/\nHaus <neut>\n      \"build a house\"  - ein Haus bauen\n see: {houses}, {open house}\n",
         "house", "Haus <neut>", "houses"},
        {"numbered senses",
         "Abyssinia /ɐbɪsˈɪniə/\n1. Abissinia\n2. Etiopia\n",
         "Abyssinia", "1. Abissinia; 2. Etiopia", ""},
        {"the headword's grammar label goes to the translation; a domain label stays",
         "Aalstrich /ˈɑːlʃtɾɪç/ <masc, n, sg>\n [zool.] dorsal stripe <n>\n         Note: dunkler Rückenstreifen\n",
         "Aalstrich", "<masc, n, sg> [zool.] dorsal stripe <n>", ""},
        {"spellings, each with its pronunciation, become search keys; braces dropped",
         "○, 〇 /lˈe̞tə/, まる /mˈäɽɯᵝ/\n1. (noun (common) (futsuumeishi))\n{丸・まる・1}circle\n2. {句点}period; full stop\n",
         "○", "1. (noun (common) (futsuumeishi)) circle; 2. period, full stop", "〇, まる"},
        {"a slash inside the headword stays",
         "and/or /ˈand ɔː/\nund/oder\n", "and/or", "und/oder", ""},
    };
    for (const Case &c : cases) {
        const auto e = FreeDictEntry::fromText(QString::fromUtf8(c.text));
        ASSERT_TRUE(e.has_value()) << c.name;
        EXPECT_EQ(e->headword, QString::fromUtf8(c.headword)) << c.name;
        EXPECT_EQ(e->translation, QString::fromUtf8(c.translation)) << c.name;
        EXPECT_EQ(e->searchKeys, QString::fromUtf8(c.keys)) << c.name;
    }
}

TEST(FreeDictEntry, EmptyOrTranslationlessEntriesAreSkipped)
{
    for (const char *text : {"", "\n\n", "word /wɜːd/\n", "word\n see: {words}\n", " /x/\nfoo\n"})
        EXPECT_FALSE(FreeDictEntry::fromText(QString::fromUtf8(text)).has_value()) << text;
}

TEST(FreeDictEntry, LongTextsAreCutToTheFieldsAtSenseBoundaries)
{
    QString text = QStringLiteral("w\n");
    for (int i = 1; i <= 40; ++i)
        text += QStringLiteral("%1. sense number %1 of a very long entry\n").arg(i);
    const auto e = FreeDictEntry::fromText(text);
    ASSERT_TRUE(e.has_value());
    EXPECT_LE(e->translation.size(), FreeDictEntry::kTranslationMax);
    EXPECT_TRUE(e->translation.endsWith(QStringLiteral("of a very long entry")));
}
