/*
 * Runs the dictionary lookups for a window and announces through signals what the window is to
 * show. The session owns the database and the search thread. lookUp builds each request from the
 * settings and texts and hands it to the thread. The thread's result comes back through
 * lookupFinished into apply, which updates history, view, status and result map. Back and Forward
 * move through LookupHistory and are refused while a lookup runs. The start-up state file is read
 * by restoreStartState and undo, and written by saveStartState only after some lookup has found
 * something; the paths must be set before either.
 */
#include "dictionary/LookupSession.h"

#include "dictionary/BooksTable.h"
#include "dictionary/CStyleData.h"
#include "dictionary/EIdb.h"
#include "dictionary/LookupQuery.h"
#include "dictionary/SearchThread.h"
#include "dictionary/StartupStateFile.h"
#include "platform/engine/ImageReadAhead.h"

#include <QFileInfo>

LookupSession::LookupSession(LookupSettings &settings, QObject *parent)
    : QObject(parent), settings_(settings), thread_(std::make_unique<SearchThread>())
{
    // Every result the search thread reports reaches apply, the one place where lookup results
    // change the session's state.
    connect(thread_.get(), &SearchThread::lookupFinished, this, &LookupSession::apply);
}

// Defined here rather than in the header so that the unique_ptr members are destroyed where EIdb
// and SearchThread are complete types.
LookupSession::~LookupSession() = default;

void LookupSession::setDictionaryFile(const QString &path, std::unique_ptr<ImageReadAhead> readAhead)
{
    // Only stored; nothing is opened until openDictionary, which uses the read-ahead image only
    // for a file that already exists.
    databasePath_ = path;
    readAhead_ = std::move(readAhead);
}

void LookupSession::openDictionary()
{
    if (databasePath_.isEmpty())
        return;
    if (QFileInfo::exists(databasePath_)) {
        auto db = std::make_unique<EIdb>();
        db->Open(databasePath_, std::move(readAhead_));
        database_ = std::move(db);
    } else {
        database_ = std::make_unique<EIdb>(databasePath_);
    }
    // The thread receives a raw pointer; database_ keeps ownership, so the database must stay
    // alive while the thread can still use it.
    thread_->setDatabase(database_.get());
}

bool LookupSession::isOpen() const
{
    return database_ && database_->IsOpen();
}

void LookupSession::dropBooksNotInDictionary()
{
    QStringList names;
    QList<qint32> ids;
    // bookList leaves both lists empty when no dictionary or no books table is open, and that case
    // returns before the settings are touched.
    bookList(names, ids);
    if (ids.isEmpty())
        return;   // no dictionary, or one without books: nothing to hold them to
    QList<qint32> selected = settings_.selectedBooks();
    // Drops separator ids and ids the dictionary lacks; for example, a selection of {3, 7, -1}
    // with dictionary ids {3, 5} becomes {3}. An empty selection stays empty.
    selected.removeIf([&ids](qint32 id) { return id < 0 || !ids.contains(id); });
    // Writes only on a change, so a selection that already fits leaves the store untouched.
    if (selected != settings_.selectedBooks())
        settings_.setSelectedBooks(selected);
}

void LookupSession::bookList(QStringList &names, QList<qint32> &ids) const
{
    // The texts supply the names under which the phrase book and main dictionary appear in the
    // list.
    if (database_ && database_->booksT)
        database_->booksT->getList(names, ids, {texts_.phraseBook, texts_.mainDictionary});
}

void LookupSession::setStartupFiles(const QString &userPath, const QString &defaultPath,
                                    std::optional<std::pair<int, int>> defaultCounts)
{
    userStartupPath_ = userPath;
    defaultStartupPath_ = defaultPath;
    defaultCounts_ = defaultCounts;
}

int LookupSession::kindOfSearch() const
{
    return LookupQuery::effectiveKindRow(settings_.kindOfSearch());
}

void LookupSession::setKindOfSearch(int row)
{
    // Only a change is stored: a store that holds no kind yet (a first run)
    // stays as it is while the kind is the default one.
    const int kept = LookupQuery::effectiveKindRow(row);
    if (kept != settings_.kindOfSearch())
        settings_.setKindOfSearch(kept);
}

void LookupSession::storeKindOfSearch()
{
    // Unlike setKindOfSearch, this writes even when the stored row already equals the effective
    // one.
    settings_.setKindOfSearch(kindOfSearch());
}

bool LookupSession::isRunning() const
{
    return thread_->isRunning();
}

void LookupSession::waitForDone()
{
    thread_->waitForDone();
}

void LookupSession::endLookups()
{
    thread_->abandon();
}

bool LookupSession::canGoBack() const
{
    // Steps wait while a lookup runs: both write the view and the history.
    return !isRunning() && history_.canGoBack();
}

bool LookupSession::canGoForward() const
{
    return !isRunning() && history_.canGoForward();
}

void LookupSession::lookUp(const QString &word)
{
    LookupInput input;
    input.query = word;
    input.kindRow = kindOfSearch();
    input.books = settings_.selectedBooks();
    input.fontName = settings_.resultsFont();
    input.fontSize = settings_.resultsSize();
    input.texts = texts_;
    // Compared before and after Run so that runningChanged(true) fires only on a move from idle to
    // running; a lookup that supersedes a running one announces nothing new.
    const bool wasRunning = isRunning();
    thread_->Run(input);
    // An empty query is answered without running anything.
    if (!wasRunning && isRunning())
        emit runningChanged(true);
}

void LookupSession::apply(const LookupResult &result)
{
    using Outcome = LookupResult::Outcome;
    switch (result.outcome) {
    case Outcome::EmptyQuery:
        // Answered at once; a lookup that runs goes on.
        emit beepRequested();
        break;
    case Outcome::EngineError:
        // Nothing to apply; the failure is told once the lookup has ended.
        emit runningChanged(false);
        emit lookupFailed(result.errorMessage);
        break;
    case Outcome::Found: {
        // A found result lets Undo bring the saved view back again and lets saveStartState write.
        undone_ = false;
        found_ = true;
        // The view shows the text its history entry keeps.
        const LookupHistory::Entry *entry = history_.recordLookup(result);
        showStatus(result.displayed, result.really, result.status);
        showView(entry->text, result.style);
        map_ = result.map;
        // Sent only after view, status and map are set, so listeners read the final state.
        emit runningChanged(false);
        break;
    }
    case Outcome::NothingFound: {
        // The history decides from whether the view had text: whether to beep, and whether to show
        // an earlier entry again or clear the view.
        const LookupHistory::NothingFoundStep step = history_.nothingFound(viewHasText_);
        if (step.beep)
            emit beepRequested();
        if (step.show)
            showEntry(*step.show, false);
        else
            showView(QString(), QByteArray());
        emit runningChanged(false);
        break;
    }
    }
    // Sent after every outcome, as the last announcement of a request.
    emit answered();
}

void LookupSession::setFound(int displayed, int really)
{
    showStatus(displayed, really, Lookup::foundLabelText(displayed, really, texts_));
}

void LookupSession::showStatus(int displayed, int really, const QString &status)
{
    foundDisplayed_ = displayed;
    foundReally_ = really;
    status_ = status;
    emit statusChanged(status_);
}

void LookupSession::showView(const QString &text, const QByteArray &style)
{
    // Read by the nothing-found step and by saveStartState, which writes a view only when this is
    // true.
    viewHasText_ = !text.isEmpty();
    emit viewChanged(text, style);
}

void LookupSession::showEntry(const LookupHistory::Entry &entry, bool setQuery)
{
    QByteArray style;
    // History entries keep the style as base64 lines; it is decoded before it reaches the view.
    CStyleData::fromBase64Lines(entry.style, &style);
    showView(entry.text, style);
    // The entry shown is the current one: its counts are those on display.
    showStatus(entry.displayed, entry.really, entry.status);
    map_ = entry.map;
    if (setQuery)
        emit queryChanged(entry.query);
    emit historyEntryShown();
}

void LookupSession::goBack()
{
    step(&LookupHistory::back);
}

void LookupSession::goForward()
{
    step(&LookupHistory::forward);
}

void LookupSession::step(const LookupHistory::Entry *(LookupHistory::*move)())
{
    // Refused while a lookup runs, because a running lookup also writes the view and the history.
    if (isRunning())
        return;
    if (const LookupHistory::Entry *entry = (history_.*move)())
        showEntry(*entry, true);
    // Sent even when the move returned no entry at either end, so that the window rechecks
    // canGoBack and canGoForward.
    emit historyChanged();
}

void LookupSession::followLink(int entry, ResultLinks::LinkKind kind)
{
    using LinkKind = ResultLinks::LinkKind;
    if (kind == LinkKind::Correction) {
        const QList<ResultMap::Item> items = map_.entry(entry);
        if (items.isEmpty())
            return;
        emit correctionRequested(items.at(0).second, items.at(1).second, items.at(2).second, items.at(3).second);
        return;
    }
    // Entries are numbered from 1; with entryCount 3, only 1 to 3 pass.
    if (entry < 1 || entry > map_.entryCount())
        return;
    emit searchRequested(map_.headword(entry), kind == LinkKind::ImageSearch);
}

void LookupSession::restoreStartState()
{
    const StartupStateFile::Loaded loaded =
        StartupStateFile::load(userStartupPath_, defaultStartupPath_, defaultCounts_);
    // The counts are shown even when the file holds no view.
    setFound(loaded.foundDisplayed, loaded.foundReally);
    if (!loaded.view)
        return;
    QByteArray style;
    CStyleData::fromBase64Lines(loaded.view->style, &style);
    showView(loaded.view->text, style);
    map_ = loaded.view->map;
    if (!loaded.view->query.isEmpty())
        emit queryChanged(loaded.view->query);
    // status_ here is the label that setFound has just set.
    history_.recordStartState(loaded, status_);
    emit historyChanged();
}

void LookupSession::undo()
{
    // Set before the restore so that canUndo is already false while the restored view is
    // announced.
    undone_ = true;
    restoreStartState();
}

QString LookupSession::saveStartState() const
{
    // An empty result means both "nothing saved" and "saved without failure".
    if (!found_ || userStartupPath_.isEmpty())
        return {};   // nothing new to keep, or nowhere to keep it
    StartupStateFile::State state;
    state.foundDisplayed = foundDisplayed_;
    state.foundReally = foundReally_;
    const LookupHistory::Entry *entry = history_.current();
    // Without a current entry, the counts last shown are kept.
    if (entry) {
        // The counts of the view on display, which Back may have changed.
        state.foundDisplayed = entry->displayed;
        state.foundReally = entry->really;
    }
    if (entry && viewHasText_)
        state.view = StartupStateFile::viewOf(entry->text, entry->style, map_);
    QString failure;
    // The user's own: the view shows what the user looked up.
    StartupStateFile::write(userStartupPath_, state, &failure, platform::FileAccess::Private);
    return failure;
}
