#pragma once

#include <QHash>
#include <QString>

// Puts back the spaces that a damaged source ran together
// ("mermeladademanzanas"), from the words of texts that kept theirs: a run
// of letters that is no known word becomes the best sequence of known words
// that spells it ("mermelada de manzanas"). A spelling scores the logarithm
// of each word's count in the texts, less kWordCost a word: a word met more
// than about e^6 (400) times is worth splitting off, so that frequent short
// words win over a rare long one ("a la playa", not "ala playa") while a
// known long word is not cut into rarer pieces ("quemar", not "que mar").
// A word known only with a capital ("Cuba") matches only a capitalised
// part, so "cubano" stays whole. Runs shorter than kMinimumRun letters, and
// runs that no known words spell, are left as they are.
class SpaceRestorer {
public:
    static constexpr int kMinimumRun = 6;
    static constexpr double kWordCost = 6.0;

    // Adds the words of a text whose spaces are sound.
    void learn(const QString &text);
    bool knows(const QString &word) const;

    QString restore(const QString &text) const;

private:
    struct Counts {
        int lower = 0;     // written in lower case
        int capital = 0;   // written with a capital
    };
    // The spaces for one run of letters; the run itself when none fit.
    QString split(const QString &run) const;

    QHash<QString, Counts> words_;   // by the word in lower case
    int longest_ = 0;
};
