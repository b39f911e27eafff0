#pragma once

#include <QString>

// The database key setting: the text from which the key of the encrypted
// dictionary file is derived. It is the environment variable
// DICTIONARY_DB_KEY when that is set and not empty, otherwise the first
// line of the key file "database.key" in the data directory. The build
// installs the default key file there; the program and the dictionary
// builder read the key the same way. There is no built-in key.
class DatabaseKey {
public:
    DatabaseKey() = delete;

    static constexpr const char *kEnvironmentVariable = "DICTIONARY_DB_KEY";
    static constexpr const char *kFileName = "database.key";
    static constexpr qint64 kMaxFileBytes = 64 * 1024;

    // The key, or an empty text when neither source gives one.
    static QString value();
    static QString keyFilePath();
};
