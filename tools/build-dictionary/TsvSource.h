#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// The tab-separated dictionary text: one entry a line, book name, headword,
// translation (senses separated by "; ") and search keys (may be missing).
// Empty lines and lines beginning with "#" are skipped. A line without a
// book, a headword or a translation makes the whole file invalid.
class TsvSource {
public:
    struct Row {
        QString book;
        QString headword;
        QString translation;
        QString searchKeys;
    };

    // The rows, or an empty list with *error set (line number and reason).
    static std::vector<Row> parse(const QByteArray &text, QString *error);
};
