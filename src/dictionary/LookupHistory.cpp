/*
 * Keeps a bounded, browser-like list of lookup results with a 1-based current position. Lookups
 * and the start-up state both go through record, which drops the entries after the current
 * position, appends, trims the oldest and makes the new entry current; back and forward only move
 * the position.
 */
#include "dictionary/LookupHistory.h"

#include "dictionary/Lookup.h"

const LookupHistory::Entry *LookupHistory::entry(int position) const
{
    if (position < 1 || position > count())
        return nullptr;
    return &entries_.at(position - 1);
}

void LookupHistory::record(const Entry &e)
{
    // At position 2 of 5 entries, entries 3 to 5 are dropped before the append.
    entries_.resize(position_);
    entries_.append(e);
    if (entries_.size() > kMaxEntries)
        entries_.removeFirst();
    // This is set after trimming, so a full history of 50 stays at position 50.
    position_ = int(entries_.size());
}

const LookupHistory::Entry *LookupHistory::recordLookup(const LookupResult &result)
{
    if (result.outcome != LookupResult::Outcome::Found)
        return nullptr;
    record({result.query, result.status, result.textString(), result.styleBase64(), result.map, result.displayed,
            result.really});
    return current();
}

void LookupHistory::recordStartState(const StartupStateFile::Loaded &loaded, const QString &status)
{
    if (!loaded.view)
        return;
    const StartupStateFile::View &view = *loaded.view;
    record({view.query, status, view.text, view.style, view.map, loaded.foundDisplayed, loaded.foundReally});
}

const LookupHistory::Entry *LookupHistory::back()
{
    if (!canGoBack())
        return nullptr;
    --position_;
    return current();
}

const LookupHistory::Entry *LookupHistory::forward()
{
    if (!canGoForward())
        return nullptr;
    ++position_;
    return current();
}

LookupHistory::NothingFoundStep LookupHistory::nothingFound(bool viewHadText) const
{
    return {viewHadText, current()};
}
