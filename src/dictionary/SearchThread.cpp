#include "dictionary/SearchThread.h"

#include "dictionary/EIdb.h"
#include "dictionary/LookupQuery.h"

#include <QMetaObject>

#include <optional>
#include <utility>

SearchThread::SearchThread(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<LookupResult>("LookupResult");
    pool_.setMaxThreadCount(1);
}

SearchThread::~SearchThread()
{
    abandon();
}

void SearchThread::abandon()
{
    ended_ = true;
    // A result that still comes is not the newest one's: it is dropped.
    ++generation_;
    pool_.clear();
    if (running_ && db_)
        db_->interrupt();
    running_ = false;
    pool_.waitForDone();
}

void SearchThread::setDatabase(EIdb *db)
{
    db_ = db;
}

void SearchThread::waitForDone()
{
    pool_.waitForDone();
}

void SearchThread::Run(const LookupInput &input)
{
    if (ended_)
        return;
    if (std::optional<LookupResult> empty = Lookup::emptyQueryAnswer(input)) {
        // Nothing to look up: the caller beeps; a running lookup goes on.
        QMetaObject::invokeMethod(this, [this, result = std::move(*empty)] { emit lookupFinished(result); },
                                  Qt::QueuedConnection);
        return;
    }

    const quint64 generation = ++generation_;
    // A lookup waiting for the running one is superseded before it starts.
    pool_.clear();
    if (!db_) {
        LookupResult result;
        result.outcome = LookupResult::Outcome::EngineError;
        result.query = input.query;
        result.kindRow = LookupQuery::effectiveKindRow(input.kindRow);
        result.errorMessage = input.texts.lookupFailed;
        QMetaObject::invokeMethod(this, [this, generation, result] { deliver(generation, result); },
                                  Qt::QueuedConnection);
    } else {
        EIdb *db = db_;
        pool_.start([this, db, input, generation] {
            if (generation != generation_.load())
                return; // superseded before it started
            LookupResult result = Lookup::run(*db, input);
            if (generation != generation_.load())
                return; // superseded or abandoned while it ran
            QMetaObject::invokeMethod(this, [this, generation, result] { deliver(generation, result); },
                                      Qt::QueuedConnection);
        });
    }
    running_ = true;
}

void SearchThread::deliver(quint64 generation, const LookupResult &result)
{
    if (generation != generation_.load())
        return; // a newer lookup has been started since
    running_ = false;
    emit lookupFinished(result);
}
