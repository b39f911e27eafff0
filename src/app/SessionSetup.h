#pragma once

#include "dictionary/LookupSession.h"
#include "dictionary/LookupSettings.h"

#include <QObject>
#include <QString>

#include <memory>

class AppTypeConst;
class ImageReadAhead;
class Settings;

// The lookup session of a run, put together complete: made over the run's
// settings (a lookup reads the kind of search, the selected books and the
// results font there) with the lookups' texts in the interface language,
// then opened by the start-up on the dictionary file, with the start-up
// state files of the user and of the edition. The main window is handed the
// session it shows; it never opens the dictionary or picks a file.
//
// The settings outlive the setup, and the setup every window it is shown in.
class SessionSetup {
public:
    // The session is made a child of `owner` when one is given, where
    // tools that look into the owner find it.
    explicit SessionSetup(Settings &settings, QObject *owner = nullptr);

    LookupSession &session() { return session_; }
    const LookupSession &session() const { return session_; }

    // Opens the dictionary (with its image when a worker has read it ahead),
    // holds the stored books to the dictionary's, and points the session at
    // the start-up state files: the user's in `dataFolder` (none without
    // one: nothing is then kept) and the default copy in the data
    // directory, with the edition's counts. An engine failure is thrown to
    // the caller (VException).
    void open(const QString &dictionaryPath, std::unique_ptr<ImageReadAhead> readAhead, const QString &dataFolder,
              const AppTypeConst *edition);

private:
    // The run's settings as the lookups read them.
    class StoredSettings : public LookupSettings {
    public:
        explicit StoredSettings(Settings &settings) : settings_(settings) {}
        int kindOfSearch() const override;
        void setKindOfSearch(int row) override;
        QList<qint32> selectedBooks() const override;
        void setSelectedBooks(const QList<qint32> &ids) override;
        QString resultsFont() const override;
        int resultsSize() const override;

    private:
        Settings &settings_;
    };

    StoredSettings settings_;
    LookupSession session_;
};
