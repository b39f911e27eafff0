#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

// Gives each font name a 16-bit font family number for the style table, and
// maps the number back to the name for the results view.
//
// A name's number comes from a stable hash of its UTF-8 bytes (FNV-1a, in
// the range 1024 to 32767); when two names meet on one number, the later one
// takes the next free number. The empty name (the default font) is 0. So that
// numbers taken after a collision also survive a restart, the assignments are
// kept in a small text file once setStorageFile has named one: one line per
// font, the number, a TAB and the name, in the order of the numbers. Each new
// assignment writes the whole file anew.
//
// Safe to use from the lookup thread and the GUI thread at once.
class FontRegistry {
public:
    static constexpr qint16 kFirstNumber = 1024;
    // The storage file's name; the program keeps it next to the start-up
    // state file, whose style tables hold the numbers.
    static constexpr const char *kStorageFileName = "Font Numbers";

    static FontRegistry &instance();

    // The font family number of a font name, registering it on first use.
    qint16 GetFontFamilyID(const QString &fontName);
    // The name registered under a number; empty when none is.
    QString fontName(qint16 id) const;

    // Reads the assignments kept in file (when it exists) and keeps every
    // new one in it from now on; a file there that is no regular file, or
    // cannot be read, is neither read nor written. Lines that are not well
    // formed, or that clash with an assignment already made, are skipped.
    void setStorageFile(const QString &file);
    // Takes the assignments of a storage file's contents; see setStorageFile.
    void load(const QByteArray &contents);

    // The number a name gets when nothing else claims it.
    static qint16 hashNumber(const QString &fontName);

    // Forgets every assignment and the storage file (for tests).
    void clear();

private:
    FontRegistry() = default;
    bool take(qint16 id, const QString &name);
    // Writes every assignment to the storage file, whole; the caller holds
    // the lock.
    void writeStorage() const;

    mutable QMutex mutex_;
    QHash<QString, qint16> ids_;
    QHash<qint16, QString> names_;
    QString storageFile_;
};
