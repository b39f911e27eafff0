#pragma once

#include <QString>
#include <stdexcept>

// The error of the database engine: a statement that cannot be read or run,
// a bad regular expression, a file that cannot be opened, created or written,
// a wrong key or a damaged file. message() carries the engine's own words.
class VException : public std::runtime_error {
public:
    explicit VException(const QString &message, int errorNumber = 0);

    QString message() const { return message_; }
    // The SQLite result code when SQLite raised the error, otherwise 0.
    int errorNumber() const { return errorNumber_; }

private:
    QString message_;
    int errorNumber_ = 0;
};
