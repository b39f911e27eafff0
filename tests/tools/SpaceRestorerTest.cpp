/*
 * Checks SpaceRestorer, which puts back spaces lost from words that were run together. restorer()
 * teaches it words with learn() from texts that kept their spaces. Each parameterized case then
 * gives a damaged text and the text that restore() must return. PrintTo and CaseName make each
 * case show by its name.
 */
#include "build-dictionary/SpaceRestorer.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Words as the texts that kept their spaces hold them: "a" and "la" often,
// "ala" (a wing) once, the name "Cuba" with its capital.
SpaceRestorer restorer()
{
    SpaceRestorer r;
    // Learning "a la de" 500 times makes these words frequent. As a result "alaplaya" splits into
    // "a la playa", not "ala playa", even though "ala" was learned.
    for (int i = 0; i < 500; ++i)
        r.learn(QStringLiteral("a la de"));
    for (const char *text : {"ala", "mermelada de manzanas", "ser arrojado", "playa", "quemar", "que mar",
                             "Cuba", "no", "alcohol", "tiempo", "cuánto", "Gran Bretaña", "desaconsejar"})
        r.learn(QString::fromUtf8(text));
    return r;
}

struct Case {
    std::string name;
    const char *damaged;
    const char *restored;
};

// gtest calls this to print a parameter in its failure messages, so only the case's name is
// printed.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class SpaceRestorerTest : public ::testing::TestWithParam<Case> {};

TEST_P(SpaceRestorerTest, Restores)
{
    // Every case builds a new restorer, so no learned state passes from one case to the next.
    EXPECT_EQ(restorer().restore(QString::fromUtf8(GetParam().damaged)), QString::fromUtf8(GetParam().restored));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SpaceRestorerTest,
    ::testing::Values(
        Case{"RunTogetherPhrase", "1. mermeladademanzanas, x", "1. mermelada de manzanas, x"},
        Case{"FrequentShortWordsBeatARareLongOne", "serarrojadoalaplaya", "ser arrojado a la playa"},
        Case{"AKnownLongWordIsNotCut", "alcoholdequemar", "alcohol de quemar"},
        Case{"KnownWordsStayWhole", "desaconsejar, quemar", "desaconsejar, quemar"},
        Case{"ANameNeedsItsCapital", "cubano", "cubano"},
        Case{"CapitalsKept", "GranBretaña", "Gran Bretaña"},
        Case{"PunctuationAroundARun", "¿cuántotiempo?", "¿cuánto tiempo?"},
        Case{"ShortRunsAndUnknownWordsStay", "alas, zzzzzzzz", "alas, zzzzzzzz"}),
    testsupport::CaseName());

} // namespace
