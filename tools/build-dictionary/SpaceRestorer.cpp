/*
 * Learns how often each word occurs in texts whose spaces are sound, then splits over-long unknown
 * runs of letters into those words. learn() fills words_ (keyed in lower case, counted apart by
 * whether the first letter was a capital) and longest_, which bounds how far split() looks back.
 * restore() and split() only read that state, so every sound text must be learnt before restoring.
 * restore() copies everything between runs untouched and replaces only the runs it sends to
 * split().
 */
#include "SpaceRestorer.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Combining marks count as letters so that a letter written as base plus accent stays in one run;
// digits, hyphens and apostrophes end a run.
bool inWord(QChar c)
{
    return c.isLetter() || c.isMark();
}

// Calls f(start, length) for each run of letters of text.
template <class F>
void forEachRun(const QString &text, F f)
{
    qsizetype i = 0;
    while (i < text.size()) {
        if (!inWord(text.at(i))) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < text.size() && inWord(text.at(i)))
            ++i;
        f(start, i - start);
    }
}

} // namespace

void SpaceRestorer::learn(const QString &text)
{
    forEachRun(text, [&](qsizetype start, qsizetype length) {
        // "Cuba" and "cuba" share the key "cuba"; only the first character decides which of the
        // two counts grows.
        Counts &counts = words_[text.mid(start, length).toLower()];
        (text.at(start).isUpper() ? counts.capital : counts.lower) += 1;
        // split() never tries a word longer than this, so a run can only be cut into words no
        // longer than the longest learnt.
        longest_ = std::max(longest_, int(length));
    });
}

bool SpaceRestorer::knows(const QString &word) const
{
    return words_.contains(word.toLower());
}

QString SpaceRestorer::restore(const QString &text) const
{
    QString out;
    qsizetype copied = 0;
    forEachRun(text, [&](qsizetype start, qsizetype length) {
        const QString run = text.mid(start, length);
        // Short runs such as "casa" (4 letters) and runs that are already a known word are left
        // alone and copied later with the text around them.
        if (length < kMinimumRun || knows(run))
            return;
        // Copies the text since the last replaced run, spaces and punctuation included.
        out += QStringView(text).mid(copied, start - copied);
        out += split(run);
        copied = start + length;
    });
    // copied only stays 0 when no run was replaced, so the text comes back unchanged without being
    // rebuilt.
    if (copied == 0)
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

QString SpaceRestorer::split(const QString &run) const
{
    // best[i]: the score of the best spelling of the first i letters,
    // from[i]: where its last word begins.
    const qsizetype n = run.size();
    const double none = -std::numeric_limits<double>::infinity();
    // An empty prefix scores 0; every other prefix starts as unreachable.
    std::vector<double> best{0.0};
    best.resize(size_t(n) + 1, none);
    std::vector<qsizetype> from(size_t(n) + 1, -1);
    for (qsizetype end = 1; end <= n; ++end) {
        // Limits the candidate last word to at most longest_ letters.
        for (qsizetype start = std::max<qsizetype>(0, end - longest_); start < end; ++start) {
            if (best[size_t(start)] == none)
                continue;
            const auto it = words_.constFind(run.mid(start, end - start).toLower());
            if (it == words_.constEnd())
                continue;
            // A word known only with a capital is a name: it needs one.
            const int count = run.at(start).isUpper() ? it->lower + it->capital : it->lower;
            if (count == 0)
                continue;
            // A word counted 1000 times adds log(1000) - 6 = +0.91, one counted 100 times adds
            // 4.61 - 6 = -1.39, so rare words make a spelling worse.
            const double score = best[size_t(start)] + std::log(double(count)) - kWordCost;
            // Strict comparison keeps the earliest start on a tie, that is, the longer last word.
            if (score > best[size_t(end)]) {
                best[size_t(end)] = score;
                from[size_t(end)] = start;
            }
        }
    }
    // No sequence of known words spells the whole run.
    if (best[size_t(n)] == none)
        return run;
    QString spaced = run;
    // Walks back through from[]: for "mermeladademanzanas" from[19] = 11, from[11] = 9, from[9] =
    // 0, giving spaces at 11 then 9. Inserting from the end keeps the earlier positions valid.
    for (qsizetype at = from[size_t(n)]; at > 0; at = from[size_t(at)])
        spaced.insert(at, QLatin1Char(' '));
    return spaced;
}
