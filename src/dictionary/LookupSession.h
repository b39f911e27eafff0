#pragma once

#include "dictionary/Lookup.h"
#include "dictionary/LookupHistory.h"
#include "dictionary/LookupSettings.h"
#include "dictionary/LookupTexts.h"
#include "dictionary/ResultLinks.h"
#include "dictionary/ResultMap.h"
#include "platform/engine/ImageReadAhead.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class EIdb;
class SearchThread;

// The lookups of the main window without the window: the dictionary
// database and the search thread that runs the lookups on it, the lookup
// history behind Back and Forward, the result map of the view on display,
// its two found counts, and the start-up state file that keeps the view
// across runs. It takes the window's requests and announces with signals
// what the window is to show; the window keeps none of this state itself.
//
// A lookup's request is the word alone: the kind of search, the selected
// books and the results font are read from the session's settings when the
// lookup starts, and nowhere else.
//
// Announcements: a lookup that starts while none runs announces
// runningChanged(true); its end is announced once, by runningChanged(false)
// after its result has been applied (view, status, result map, history),
// and then answered(). historyChanged() comes only from what changes the
// history outside a lookup: Back, Forward and the saved view's return.
//
// Threads: the session is made and used on the GUI thread only, and its
// signals come on that thread. Its search thread is the only other user of
// the database object, and runs one lookup at a time; a new lookup
// supersedes a running one, whose result is then never announced. The
// database object is used by one thread at a time: while a lookup runs, by
// the search thread alone, but for the GUI thread's interrupt of it at the
// end (VDatabase::interrupt, the one call outside that rule). The database
// lives as long as the session. The end (endLookups, or the session's
// destruction) does not wait for a lookup under way: the lookup is
// abandoned, its reading of the database interrupted, and it shows nothing
// and records nothing; the database goes once the search thread has let it
// go.
class LookupSession : public QObject {
    Q_OBJECT
public:
    // The settings are read at every lookup and outlive the session.
    explicit LookupSession(LookupSettings &settings, QObject *parent = nullptr);
    ~LookupSession() override;

    // The user-visible texts the lookups and the status label use.
    void setTexts(const LookupTexts &texts) { texts_ = texts; }
    const LookupTexts &texts() const { return texts_; }

    // The dictionary file, and its image when a worker has read it ahead;
    // openDictionary opens it when it exists and creates it otherwise. An
    // engine failure is thrown to the caller (VException). Without a file
    // the lookups fail with the texts' lookupFailed.
    void setDictionaryFile(const QString &path, std::unique_ptr<ImageReadAhead> readAhead);
    void openDictionary();
    EIdb *database() const { return database_.get(); }
    // Whether the dictionary is open.
    bool isOpen() const;
    // The books of the open dictionary as the book lists show them, the
    // built-in books under the texts' names for them (-1 marks a separator
    // row); nothing before the dictionary is open.
    void bookList(QStringList &names, QList<qint32> &ids) const;
    // Drops from the selected books those the open dictionary does not
    // hold, so that the book popup and the lookups agree on what is chosen.
    // Done once, as the dictionary opens; the book popup then only reads
    // them.
    void dropBooksNotInDictionary();

    // The start-up state file: the user's copy, the default copy beside the
    // dictionary and the edition's counts for the default copy. Without a
    // user path nothing is saved.
    void setStartupFiles(const QString &userPath, const QString &defaultPath,
                         std::optional<std::pair<int, int>> defaultCounts);

    // --- Requests --------------------------------------------------------------
    // Looks a word up with the kind of search, the books and the font of
    // the settings and the texts of the session.
    void lookUp(const QString &word);
    // Back and Forward; nothing while a lookup runs or at either end.
    void goBack();
    void goForward();
    // Shows the saved view (the counts, and the view with its query when
    // the file holds one) and records it in the history.
    void restoreStartState();
    // Edit > Undo: the saved view comes back once; canUndo() stays false
    // until a lookup finds something.
    void undo();
    // A click on a link of entry n (from 1) of the view on display: asks
    // for the entry's correction or its web or image search; nothing when
    // the result map does not hold the entry (a restored view may lack it).
    void followLink(int entry, ResultLinks::LinkKind kind);
    // Saves the view on display when a lookup has found something since
    // the start; returns what went wrong (English), empty otherwise.
    QString saveStartState() const;

    // The kind of search: the row of the kind-of-search popup, held to a
    // row the lookup runs with (LookupQuery::effectiveKindRow). It is the
    // settings' own: setting it stores the row there when the settings
    // hold another one.
    void setKindOfSearch(int row);
    int kindOfSearch() const;
    // Stores the row in the settings also when it is the default that they
    // give for a missing one, so that they hold it from then on (the main
    // window's close at quit).
    void storeKindOfSearch();

    // Ends the lookups at the end of the program: a lookup under way is
    // abandoned at once (nothing of it is announced or recorded, not even
    // its end), and later requests are not run.
    void endLookups();

    // --- State -------------------------------------------------------------------
    bool isRunning() const;
    // Waits until no lookup runs any more (its result may still be queued).
    void waitForDone();
    bool canGoBack() const;
    bool canGoForward() const;
    bool canUndo() const { return !undone_; }
    const LookupHistory &history() const { return history_; }
    // The result map of the view on display.
    const ResultMap &resultMap() const { return map_; }
    int foundDisplayed() const { return foundDisplayed_; }
    int foundReally() const { return foundReally_; }
    QString status() const { return status_; }
    // Whether the view on display holds any text.
    bool viewHasText() const { return viewHasText_; }

signals:
    // A lookup started while none ran (true); the newest lookup's result has
    // been applied (false): its one announcement of its end.
    void runningChanged(bool running);
    // The results view's text and style table.
    void viewChanged(const QString &text, const QByteArray &style);
    // The status label's text.
    void statusChanged(const QString &status);
    // The query the search field is to show.
    void queryChanged(const QString &query);
    // A history entry has been shown again (Back, Forward, a lookup that
    // found nothing).
    void historyEntryShown();
    // Back or Forward may have changed whether they can be used, outside a
    // lookup (a lookup's end is runningChanged(false)).
    void historyChanged();
    // A request has been answered, whatever the answer was (an empty query
    // too); the last announcement of a lookup.
    void answered();
    // An empty query, or a lookup that found nothing while the view had text.
    void beepRequested();
    // A lookup that could not be made; the view stays as it was.
    void lookupFailed(const QString &message);
    // A link asks for the correction of its entry: the entry's items of the
    // result map (headword, translation with its senses separated by "; ",
    // search keys, book name).
    void correctionRequested(const QString &headword, const QString &translation, const QString &keys,
                             const QString &book);
    // A link asks for the web or image search of its entry's headword.
    void searchRequested(const QString &headword, bool images);

private:
    void apply(const LookupResult &result);
    // The counts from the start-up state file, with the label they make.
    void setFound(int displayed, int really);
    void showStatus(int displayed, int really, const QString &status);
    void showView(const QString &text, const QByteArray &style);
    void showEntry(const LookupHistory::Entry &entry, bool setQuery);
    void step(const LookupHistory::Entry *(LookupHistory::*move)());

    LookupSettings &settings_;
    LookupTexts texts_;
    QString databasePath_;
    std::unique_ptr<ImageReadAhead> readAhead_;
    std::unique_ptr<EIdb> database_;
    // Declared after the database: it goes first and abandons its lookup.
    std::unique_ptr<SearchThread> thread_;
    QString userStartupPath_;
    QString defaultStartupPath_;
    std::optional<std::pair<int, int>> defaultCounts_;

    LookupHistory history_;
    ResultMap map_;
    int foundDisplayed_ = 0;
    int foundReally_ = 0;
    QString status_;
    bool viewHasText_ = false;
    bool found_ = false;    // a lookup found something since the start
    bool undone_ = false;
};
