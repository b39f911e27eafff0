#pragma once

#include "platform/core/HeldFolder.h"
#include "prefs/PrefValue.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>

// What opening the preferences file found. The store never shows a
// message itself; the caller acts on the status.
enum class PrefsLoadStatus {
    Loaded,   // the file was read completely (this version's block may be missing or empty)
    FirstRun, // there is no file; the store is empty
    // The file exists but could not be read or repaired (no permission, I/O
    // error, a failed rename). Nothing was changed; the store is empty and
    // refuses to write over the file, so its settings are not lost. The
    // caller tells the user (loadMessage() has the details).
    Unreadable,
    // The file was damaged and the backup copy was good: the damaged file
    // was kept aside under a new name (setAsideFiles()), the backup now has
    // the file's name and a new backup copy was made. The caller shows
    // Locales.kErrorPref and ends the program without writing the store; the
    // next start reads the restored settings.
    DamagedRestored,
    // The file was damaged and there was no good backup: the damaged file
    // (and the damaged backup, if any) were kept aside under new names
    // (setAsideFiles()) and the store starts empty like a first run. The
    // caller tells the user once; the next start is normal.
    DamagedStartedFresh,
};

// What a write did. On any failure the previous file is left whole and the
// store stays marked as changed.
enum class PrefsWriteStatus {
    Ok,
    ValueTooLong,  // a key, the version name, a String or a list item does not fit; file untouched
    FileReadOnly,  // the file is write-protected and not the user's to unlock (or could not be); it is left as it is
    FileNotRead,   // the store could not read the file at start (Unreadable); it will not overwrite it
    FileDamaged,   // the file on disk no longer has a valid index; it is left as it is
    WriteFailed,   // reading the old file, writing, syncing or renaming the new one failed
};

struct PrefsWriteResult {
    PrefsWriteStatus status = PrefsWriteStatus::Ok;
    QString message; // English details for the user or a log, empty when Ok
    bool ok() const { return status == PrefsWriteStatus::Ok; }
};

// The typed key/value store behind every setting. It loads only its own
// version's block of the preferences file and, when writing, keeps the
// blocks of other versions byte for byte and puts its own block last.
// Next to the file it keeps a backup copy ("<file> 2"), made after every
// complete read, and restores it when the file turns out to be damaged.
// Access to the map is serialized; the list objects handed out are shared
// and are not guarded.
class TarvexPrefs {
public:
    // Reads the file. filePath is normally
    // "<XDG_CONFIG_HOME>/Tarvex/<DictTypeE> Dict/Preferences_02" (see
    // defaultFilePath) and version "685". Its folder is reached by its path
    // each time.
    TarvexPrefs(const QString &filePath, const QString &version);
    // The same for the file of that name in a folder held open: the file,
    // its backup and the files set aside are reached through that folder
    // alone, wherever it is moved, and a folder put in its place is never
    // written. Once the folder has been removed, a write fails and says so.
    TarvexPrefs(platform::HeldFolder folder, const QString &fileName, const QString &version);
    // Writes the store when it was changed with setValue and not written
    // since; a failure here cannot be reported.
    ~TarvexPrefs();
    TarvexPrefs(const TarvexPrefs &) = delete;
    TarvexPrefs &operator=(const TarvexPrefs &) = delete;

    static QString defaultFilePath(const QString &dictTypeE);
    static QString backupPathFor(const QString &filePath); // filePath + " 2"

    PrefsLoadStatus loadStatus() const { return loadStatus_; }
    QString loadMessage() const { return loadMessage_; } // English details, empty when Loaded/FirstRun
    QStringList setAsideFiles() const { return setAsideFiles_; }

    // Writes the store. A file that the user locked (its owner may not
    // write it) is unlocked by the write and stays unlocked, as the user's
    // own (0600); another user's write-protected file is left as it is.
    PrefsWriteResult writeToFile();
    // The start-up's write: writeToFile, and when the file holds what would
    // be written already, so that nothing is written, whether it could be:
    // a full disk is found at start, not first at the quit.
    PrefsWriteResult writeBackAtStart();

    // Typed getters: the stored value converted to the kind asked for; the
    // missing-key results are 0, "", false, 0.0, now, and a new empty list
    // that is not stored. An Integer reads as text in decimal ("16") and as
    // a Double with the same value (150 -> 150.0).
    qint32 getIntValue(const QString &key) const;
    QString getStrValue(const QString &key) const;
    bool getBoolValue(const QString &key) const;
    double getDblValue(const QString &key) const;
    PrefDate getDateValue(const QString &key) const;
    // The stored list object itself; a list changed after it was fetched is
    // written with its changes by the next writeToFile.
    std::shared_ptr<PrefsIntArray> getIntArrValue(const QString &key) const;
    std::shared_ptr<PrefStringArray> getStringArrValue(const QString &key) const;
    // The stored value without conversion; empty when the key is missing.
    std::optional<PrefValue> getVariantValue(const QString &key) const;

    // Stores the value under the key and marks the store changed. Refuses
    // (returns false, stores nothing) a key over 255 bytes, a String over
    // 32,767 bytes in MacRoman, a null list, and anything but a String under
    // MainWDTextFont.
    bool setValue(const QString &key, const PrefValue &value);
    bool setValue(const QString &key, int value) { return setValue(key, PrefValue(qint32(value))); }
    bool setValue(const QString &key, double value) { return setValue(key, PrefValue(value)); }
    bool setValue(const QString &key, bool value) { return setValue(key, PrefValue(value)); }
    bool setValue(const QString &key, const QString &value) { return setValue(key, PrefValue(value)); }
    bool setValue(const QString &key, const char *value) { return setValue(key, PrefValue(QString::fromUtf8(value))); }
    bool setValue(const QString &key, PrefDate value) { return setValue(key, PrefValue(value)); }
    bool setValue(const QString &key, std::shared_ptr<PrefsIntArray> value) { return setValue(key, PrefValue(std::move(value))); }
    bool setValue(const QString &key, std::shared_ptr<PrefStringArray> value) { return setValue(key, PrefValue(std::move(value))); }

    void removeValue(const QString &key);
    void removeAllValues();
    bool isEmpty() const;
    QStringList keys() const;
    bool isChanged() const;

    // The file, where its folder is now.
    QString filePath() const { return folder_.filePath(fileName_); }
    QString version() const { return version_; }

private:
    void readFromFile();
    void makeBackupCopy(const QByteArray &bytes);
    PrefsWriteResult write(bool tryUnchanged);
    // The files in the folder, by name. lookUp: 0 when the name is there,
    // else the error (ENOENT when there is none); exists: whether something
    // is, or may be, there.
    int lookUp(const QString &name) const;
    bool exists(const QString &name) const;
    bool isWriteProtected(const QString &name) const;
    // Gives the owner's write permission back to a regular file of the
    // user's own that lacks it, keeping it from others; the error, empty
    // when done or when there is nothing to unlock.
    QString unlockIfLocked(const QString &name) const;
    bool renameReplacing(const QString &from, const QString &to) const;
    // The name, or the first of "<name> 2", "<name> 3", ... that is free.
    QString freeName(const QString &name) const;

    QString version_;
    platform::HeldFolder folder_;
    QString fileName_;
    std::map<QString, PrefValue> read_;
    bool changed_ = false;
    bool writeRefused_ = false; // the file could not be read: never overwrite it
    PrefsLoadStatus loadStatus_ = PrefsLoadStatus::FirstRun;
    QString loadMessage_;
    QStringList setAsideFiles_;
    mutable QMutex mutex_;
};
