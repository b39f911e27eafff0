#pragma once

#include "dictionary/Lookup.h"

#include <QObject>
#include <QThreadPool>

#include <atomic>

class EIdb;

// The lookup thread: runs Lookup::run off the GUI thread, one lookup at a
// time, and hands each result back on the thread the object lives in (the
// GUI thread) through lookupFinished. A lookup started while another one
// runs supersedes it: the older one's result is dropped, never delivered, and
// a lookup still waiting to start is not run at all. The end (abandon(), or
// the object's destruction) does not wait for a lookup under way: it
// interrupts the lookup's reading of the database.
class SearchThread : public QObject {
    Q_OBJECT

public:
    explicit SearchThread(QObject *parent = nullptr);
    // Abandons a lookup under way (see abandon).
    ~SearchThread() override;

    // The database the lookups run on; it must outlive the lookups.
    void setDatabase(EIdb *db);
    EIdb *database() const { return db_; }

    // Starts a lookup. An empty query (Lookup::emptyQueryAnswer) is
    // answered without a thread, and a running lookup goes on.
    void Run(const LookupInput &input);

    // True from Run until the newest lookup's result has been delivered.
    bool isRunning() const { return running_; }

    // Waits until no lookup runs any more (results may still be queued).
    void waitForDone();

    // Ends the lookups for good: a lookup under way is abandoned (its
    // reading of the database is interrupted, for good: see
    // VDatabase::interrupt) and its result never delivered, and later
    // requests are not run. Returns once the thread has let the database go.
    void abandon();

signals:
    void lookupFinished(const LookupResult &result);

private:
    void deliver(quint64 generation, const LookupResult &result);

    EIdb *db_ = nullptr;
    QThreadPool pool_;
    std::atomic<quint64> generation_{0};
    bool running_ = false;
    bool ended_ = false;
};
