#include "dictionary/LookupHistory.h"

#include "dictionary/Lookup.h"

namespace {

int positionOfKey(const QString &key)
{
    bool ok = false;
    const int p = key.toInt(&ok);
    // Str(p) has no sign and no leading zeros.
    return ok && QString::number(p) == key ? p : 0;
}

} // namespace

const LookupHistory::Entry *LookupHistory::entry(int position) const
{
    if (position < 1 || position > count())
        return nullptr;
    return &entries_.at(position - 1);
}

QString LookupHistory::paroleCercate(const QString &key) const
{
    const Entry *e = entry(positionOfKey(key));
    return e ? e->query : QString();
}

QString LookupHistory::nrparoleTrovate(const QString &key) const
{
    const Entry *e = entry(positionOfKey(key));
    return e ? e->status : QString();
}

QString LookupHistory::paroleTrovate(const QString &key) const
{
    const Entry *e = entry(positionOfKey(key));
    return e ? e->text : QString();
}

QString LookupHistory::paroleTrovateStile(const QString &key) const
{
    const Entry *e = entry(positionOfKey(key));
    return e ? e->style : QString();
}

ResultMap LookupHistory::vettoreCparallela(int index) const
{
    const Entry *e = entry(index + 1);
    return e ? e->map : ResultMap();
}

void LookupHistory::record(const Entry &e)
{
    entries_.resize(position_);
    entries_.append(e);
    if (entries_.size() > kMaxEntries)
        entries_.removeFirst();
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
