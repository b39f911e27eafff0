/*
 * Checks that FreeDictEntry::fromText turns the text of one dictionary entry into a headword, a
 * translation and search keys, or into no entry at all. Most tests are tables of cases: each text
 * is passed through fromText and the three fields are compared, and every failure carries its
 * case's name. Other tests cover how sense numbers are found, which entries are skipped, how long
 * translations are cut to kTranslationMax, and the JMdict notes mode given as a second argument.
 */
#include "build-dictionary/FreeDictEntry.h"

#include <gtest/gtest.h>

TEST(FreeDictEntry, Mapping)
{
    // Each case gives an entry's text and the three fields it must yield. The keys are the other
    // spellings or inflected forms, joined with ", ", and are empty when the entry has none.
    struct Case { const char *name; const char *text; const char *headword; const char *translation; const char *keys; };
    // In the first case, "vent masts" appears in both the example and the reference, yet it
    // becomes a single key, while the reference "exhaust pipe" gives no key. In the case of ○, the
    // second sense's "period; full stop" comes out as "period, full stop", so "; " is left to
    // separate senses only.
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
        {"pronunciations between double slashes, several of them",
         "saw //sɑː// //sɔː// <n>\nのこぎり\n", "saw", "<n> のこぎり", ""},
        {"a slash inside the headword stays",
         "and/or /ˈand ɔː/\nund/oder\n", "and/or", "und/oder", ""},
        {"a spelling's note with parentheses inside is dropped whole",
         " (ateji (phonetic) reading)  旨味 /ʔ/, 旨み /mˈi/,  (ateji (phonetic) reading)  うま味 /ʔ/\n"
         "good flavor (flavour)\n",
         "旨味", "good flavor (flavour)", "旨み, うま味"},
        {"a note before a single headword is dropped; parentheses inside a headword stay",
         " (word containing irregular kana usage) こんばんわ /kˌo̞ũbäˈũwä/\ngood evening\n",
         "こんばんわ", "good evening", ""},
        {"", "white cap (anemone) clown /wˈaɪt/\nClownfisch <masc>\n", "white cap (anemone) clown",
         "Clownfisch <masc>", ""},
        {"a translation that begins with \"Synonym\" is no synonym line",
         "synonym /sˈɪnənˌɪm/\nSynonym <neut>, andere Bezeichnung <fem>\n   Synonyms: {syn}\n",
         "synonym", "Synonym <neut>, andere Bezeichnung <fem>", ""},
        {"a quoted translation at the margin is no example",
         "'The Magic Flute' /ðə mˈadʒɪk flˈuːt/\n\"Die Zauberflöte\" [mus.]\n         Note: von Mozart\n",
         "'The Magic Flute'", "\"Die Zauberflöte\" [mus.]", ""},
        {"a headword that is a tag keeps it", "[sic] /sˈɪk/\n[sic]\n", "[sic]", "[sic]", ""},
        {"a sense number alone on its line numbers the text that follows",
         "w /w/\n1.\nfirst\n2.\nsecond\n", "w", "1. first; 2. second", ""},
        {"an entry with only examples takes them as its translation",
         "Hehl /hˈeːl/ <masc, n, sg>\n\n      \"kein Hehl machen aus\"  - make no secret of\n",
         "Hehl", "<masc, n, sg> \"kein Hehl machen aus\" - make no secret of", ""},
        {"an entry with only a note takes it as its translation",
         "ic //ɪk// <suffix>\n \nNote: these translations are a guide only\n", "ic",
         "<suffix> these translations are a guide only", ""},
    };
    // ASSERT ends the test at the first case that yields no entry, because the fields after it
    // could not be read.
    for (const Case &c : cases) {
        // No notes mode is given here, so the JMdict handling of notes checked below does not
        // apply.
        const auto e = FreeDictEntry::fromText(QString::fromUtf8(c.text));
        ASSERT_TRUE(e.has_value()) << c.name;
        EXPECT_EQ(e->headword, QString::fromUtf8(c.headword)) << c.name;
        EXPECT_EQ(e->translation, QString::fromUtf8(c.translation)) << c.name;
        EXPECT_EQ(e->searchKeys, QString::fromUtf8(c.keys)) << c.name;
    }
}

// Every sense number opens a sense, wherever it stands: at the start of a
// line, alone on one, or at the end of the line before the sense's text (as
// the English-Japanese dictionary writes them, after a translation). A
// number at the end of a line that the count does not reach, or on the
// entry's last line, is part of the text.
TEST(FreeDictEntry, SenseNumbers)
{
    // Only the translation is checked, because only the numbering of senses is under test.
    struct Case { const char *name; const char *text; const char *translation; };
    // In the case of Birmingham, the line already starts with "2.", so the "2." at its end opens
    // the third sense. The following "3." then becomes 4, which gives four senses in all.
    const Case cases[] = {
        {"numbers at the end of a line and alone on one",
         "cat //kat// //kæt// /[kʰæt]/ /[kʰæt̚]/ <n>\n猫 2.\ndomestic species\n 3.\nmember of the family Felidae\n",
         "1. <n> 猫; 2. domestic species; 3. member of the family Felidae"},
        {"a translation's own numbers inside a numbered entry",
         "Birmingham //ˈbɜː.mɪŋ.əm// <pn>\n1. バーミンガム\ncity and borough in England\n2. バーミングハム 2.\n"
         "city in Alabama\n 3.\ncity in Michigan\n",
         "1. <pn> バーミンガム city and borough in England; 2. バーミングハム; 3. city in Alabama; 4. city in Michigan"},
        {"lines before the number 1 belong to the first sense", "w\nfirst\n1. still first\n2. second\n",
         "1. first still first; 2. second"},
        {"lines before the number 2 are the first sense", "w\nfirst\n2. second\n3.\nthird\n",
         "1. first; 2. second; 3. third"},
        {"a number the count does not reach",
         "tantalum //ˈtæntələm// <n>\nタンタル\nA metallic chemical element with an atomic number of 73.\n",
         "<n> タンタル A metallic chemical element with an atomic number of 73."},
        {"a number on the entry's last line", "Der Zug fährt um 2 Uhr ab.\nThe train leaves at 2.\n",
         "The train leaves at 2."},
        {"the number 1 at the end of a line", "Formula One\nFormel 1.\nRennserie\n", "Formel 1. Rennserie"},
    };
    for (const Case &c : cases) {
        const auto e = FreeDictEntry::fromText(QString::fromUtf8(c.text));
        ASSERT_TRUE(e.has_value()) << c.name;
        // The texts are compared as std::string, which gtest prints as readable text when a case
        // fails.
        EXPECT_EQ(e->translation.toStdString(), c.translation) << c.name;
    }
}

// No entry comes from empty text, from blank lines, from a headword with only a pronunciation,
// from one with only a reference line, or from a pronunciation with no headword.
TEST(FreeDictEntry, EmptyOrTranslationlessEntriesAreSkipped)
{
    for (const char *text : {"", "\n\n", "word /wɜːd/\n", "word\n see: {words}\n", " /x/\nfoo\n"})
        EXPECT_FALSE(FreeDictEntry::fromText(QString::fromUtf8(text)).has_value()) << text;
}

// Forty senses of about forty characters each are more than kTranslationMax. The cut translation
// must fit within the limit and must end with a whole sense.
TEST(FreeDictEntry, LongTextsAreCutToTheFieldsAtSenseBoundaries)
{
    QString text = QStringLiteral("w\n");
    // Both %1 take the same number, for example "7. sense number 7 of a very long entry".
    for (int i = 1; i <= 40; ++i)
        text += QStringLiteral("%1. sense number %1 of a very long entry\n").arg(i);
    const auto e = FreeDictEntry::fromText(text);
    ASSERT_TRUE(e.has_value());
    EXPECT_LE(e->translation.size(), FreeDictEntry::kTranslationMax);
    // The text must end with a sense's last words, which shows the cut did not fall in the middle
    // of a sense.
    EXPECT_TRUE(e->translation.endsWith(QStringLiteral("of a very long entry")));
}

// JMdict writes a sense's usage label as a note and runs the sense's gloss
// on after it: the gloss is the sense's text, the label and its detail are
// dropped. Other dictionaries' notes stay notes, whatever they begin with.
TEST(FreeDictEntry, GlossesRunOnAfterJMdictNotes)
{
    // The leading [ichi1] tag is dropped. In each Note the usage label and its bracketed detail
    // are removed, and the text that runs on after them, or stands on the next line, becomes the
    // sense's gloss. A note with nothing run on, such as "word usually written using kana alone",
    // is dropped.
    const QString text = QString::fromUtf8(
        " [ichi1]  屹度 /kitto/, きっと /kˈitto̞/\n"
        "1. (adverb (fukushi))\n\n"
        "         Note: word usually written using kana alone\n"
        "         Note: onomatopoeic or mimetic wordsurely, undoubtedly\n"
        "2.\n"
        "         Note: onomatopoeic or mimetic word (esp. キッと)\n"
        "sternly, severely\n"
        "3.\n"
        "         Note: archaism (orig. meaning)suddenly, abruptly\n");
    const auto e = FreeDictEntry::fromText(text, FreeDictEntry::Notes::JMdict);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->headword, QString::fromUtf8("屹度"));
    EXPECT_EQ(e->translation,
              QStringLiteral("1. (adverb (fukushi)) surely, undoubtedly; 2. sternly, severely; 3. suddenly, abruptly"));
    EXPECT_EQ(e->searchKeys, QString::fromUtf8("きっと"));

    // Without the JMdict mode, a Note line is left out of the translation as a whole; nothing that
    // follows its label is taken as a gloss.
    const auto plain = FreeDictEntry::fromText(
        QString::fromUtf8("mate /mˈeɪt/\nKumpel <masc>\n         Note: slangy form of address\n"));
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->translation, QString::fromUtf8("Kumpel <masc>"));
}
