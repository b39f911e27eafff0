#pragma once

#include "dictionary/ResultMap.h"
#include "dictionary/StartupStateFile.h"

#include <QList>
#include <QString>

struct LookupResult;

// The lookup history of the main window: for each position p (1, 2, ...)
// the query (paroleCercate), the status-label text (nrparoleTrovate), the
// result text (paroleTrovate), the style table as Base64 in lines of 76
// (paroleTrovateStile) and the result map (vettoreCparallela at p - 1);
// posizioneVettoreParoleCercate is the current position, 0 while empty.
//
// Like a web browser's history: recording an entry first drops the entries
// after the current position (left there by Back), so every position's
// query, status, text, style and map belong together and Forward never
// reaches a missing entry. The window applies what this model computes.
//
// It holds the newest kMaxEntries entries: recording one more drops the
// oldest, and the positions of the others move down by one, so that a
// long session does not keep every result it ever showed.
class LookupHistory {
public:
    static constexpr int kMaxEntries = 50;

    struct Entry {
        QString query;  // paroleCercate
        QString status; // nrparoleTrovate
        QString text;   // paroleTrovate, ends with its CR
        QString style;  // paroleTrovateStile: Base64, lines of 76
        ResultMap map;  // vettoreCparallela
        int displayed = 0; // the found counts shown with it
        int really = 0;
    };

    // What the window does after a lookup that found nothing.
    struct NothingFoundStep {
        bool beep = false;            // only when the view had text
        const Entry *show = nullptr;  // the current entry, shown again
    };

    int posizioneVettoreParoleCercate() const { return position_; }
    int position() const { return position_; }
    int count() const { return int(entries_.size()); }
    bool isEmpty() const { return entries_.isEmpty(); }

    // Entry at a 1-based position; nullptr outside 1 to count.
    const Entry *entry(int position) const;
    const Entry *current() const { return entry(position_); }

    // Drops the entries after the current position, appends the entry and
    // makes it current, dropping the oldest entry when the history is full.
    // Used for every writer: a successful lookup and the start-up state file
    // alike.
    void record(const Entry &entry);
    // Records a successful lookup and returns its entry, whose text is the
    // result's made a QString. Does nothing for other outcomes (nullptr).
    const Entry *recordLookup(const LookupResult &result);
    // Records the view the start-up state file brought back (nothing when
    // it holds none), with the counts read and the status-label text they
    // make.
    void recordStartState(const StartupStateFile::Loaded &loaded, const QString &status);

    bool canGoBack() const { return position_ >= 2; }
    bool canGoForward() const { return position_ < count(); }
    // Move by one; return the entry now current, or nullptr (no move).
    const Entry *back();
    const Entry *forward();

    // After a lookup that found nothing: the position stays, the current
    // entry is shown again (the search field keeps the new query).
    NothingFoundStep nothingFound(bool viewHadText) const;

private:
    QList<Entry> entries_;
    int position_ = 0;
};
