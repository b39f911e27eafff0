#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// A dictionary in dictd's format: the index (headword, offset and length in
// dictd's base-64 digits, one entry a line) and the data file, plain or
// dictzip (a gzip file). entries() gives the text of every entry once, in
// the data file's order; the database's own "00-database-..." entries are
// left out.
class DictdSource {
public:
    // Reads both files; throws std::runtime_error with a plain message.
    DictdSource(const QString &indexFile, const QString &dataFile);
    // From the files' contents (the data already unpacked), for tests.
    DictdSource(const QByteArray &index, QByteArray data);

    std::vector<QString> entries() const;

    // gunzip; throws std::runtime_error on damaged data.
    static QByteArray gunzip(const QByteArray &compressed);
    // A dictd base-64 number; -1 when it is not one.
    static qint64 decodeNumber(const QByteArray &digits);

private:
    struct Span {
        qint64 offset;
        qint64 length;
    };
    void parseIndex(const QByteArray &index);

    QByteArray data_;
    std::vector<Span> spans_;
};
