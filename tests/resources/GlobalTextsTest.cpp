/*
 * Checks two text helpers in Globals: FormatString, which puts a value in place of the first %key
 * in a template, and asSentence, which makes a message stand as a sentence of its own.
 */
#include "resources/GlobalTexts.h"

#include <gtest/gtest.h>

TEST(FormatString, ReplacesOnlyTheFirstPlaceholder)
{
    struct Case { const char *templ; const char *key; const char *value; const char *expected; };
    // Only the first % directly followed by the key is replaced; a % followed by anything else, as
    // in "100% sure" or "%L", is left as it is, and a template without the key returns unchanged.
    const Case cases[] = {
        {"%l Dictionary", "l", "English-German", "English-German Dictionary"},
        {"Dictionary", "l", "English-German", "Dictionary"},
        {"%a and %a", "a", "X", "X and %a"},
        {"Found %f, displayed %d", "d", "120", "Found %f, displayed 120"},
        {"100% sure %f", "f", "3", "100% sure 3"},
        {"%L upper", "l", "x", "%L upper"},   // placeholders are lower case
    };
    for (const Case &c : cases)
        EXPECT_EQ(Globals::FormatString(QString::fromUtf8(c.templ), QString::fromUtf8(c.key),
                                        QString::fromUtf8(c.value)),
                  QString::fromUtf8(c.expected)) << c.templ;
}

TEST(AsSentence, MakesASentenceOfItsOwn)
{
    struct Case { const char *text; const char *expected; };
    // Surrounding whitespace is trimmed and the first letter is upper-cased, also outside ASCII (é
    // becomes É). A full stop is added unless the text already ends in ".", "?" or "!". A leading
    // digit stays as it is, and text made only of whitespace comes back empty.
    const Case cases[] = {
        {"the dictionary database is truncated", "The dictionary database is truncated."},
        {"the dictionary database is damaged (page 3 is used twice)",
         "The dictionary database is damaged (page 3 is used twice)."},
        {"  bad database key  ", "Bad database key."},
        {"bad database key\n", "Bad database key."},
        {"Already a sentence.", "Already a sentence."},
        {"is it?", "Is it?"},
        {"stop!", "Stop!"},
        {"\u00e9chec de lecture", "\u00c9chec de lecture."},
        {"404 not found", "404 not found."},
        {"", ""},
        {" \n ", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Globals::asSentence(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}
