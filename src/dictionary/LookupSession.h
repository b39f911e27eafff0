#pragma once

#include "dictionary/Lookup.h"
#include "dictionary/LookupHistory.h"
#include "dictionary/LookupTexts.h"
#include "dictionary/ResultLinks.h"
#include "dictionary/ResultMap.h"
#include "platform/engine/ImageReadAhead.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class EIdb;
class SearchThread;

// The lookups of the main window without the window: the dictionary
// database and the search thread that runs the lookups on it, the lookup
// history behind Back and Forward, the result map of the view on display,
// its two found counts, the kind of search, and the start-up state file
// that keeps the view across runs. It takes the window's requests and
// announces with signals what the window is to show; the window keeps none
// of this state itself.
//
// Threads: the session is made and used on the GUI thread only, and its
// signals come on that thread. Its search thread is the only other user of
// the database object, and runs one lookup at a time; a new lookup
// supersedes a running one, whose result is then never announced. The
// database lives as long as the session, which waits for the running
// lookup before it lets the database go.
class LookupSession : public QObject {
    Q_OBJECT
public:
    // What a lookup takes from the window besides the word: the selected
    // books (empty for every book) and the font of the results.
    struct Request {
        QString word;
        QList<qint32> books;
        QString fontName;
        int fontSize = 0;
    };

    explicit LookupSession(QObject *parent = nullptr);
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

    // The start-up state file: the user's copy, the default copy beside the
    // dictionary and the edition's counts for the default copy. Without a
    // user path nothing is saved.
    void setStartupFiles(const QString &userPath, const QString &defaultPath,
                         std::optional<std::pair<int, int>> defaultCounts);

    // --- Requests --------------------------------------------------------------
    // Looks a word up with the kind of search and the texts of the session.
    void lookUp(const Request &request);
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
    // row the lookup runs with (LookupQuery::effectiveKindRow).
    void setKindOfSearch(int row);
    int kindOfSearch() const { return kindRow_; }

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
    // Back or Forward may have changed whether they can be used.
    void historyChanged();
    // A lookup's result has been applied, whatever it was.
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

    LookupTexts texts_;
    QString databasePath_;
    std::unique_ptr<ImageReadAhead> readAhead_;
    std::unique_ptr<EIdb> database_;
    // Declared after the database: it goes first and waits for its lookup.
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
    int kindRow_ = 0;
    bool found_ = false;    // a lookup found something since the start
    bool undone_ = false;
};
