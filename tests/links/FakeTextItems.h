#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <ostream>

// A data directory whose link text items say which item they are:
// item N is "Caption N", "https://n.example/N" and "Tip N" on three lines.
// Installed for the lifetime of the object; the kept text items are
// released before and after.
class FakeTextItems {
public:
    FakeTextItems();
    ~FakeTextItems();
    FakeTextItems(const FakeTextItems &) = delete;
    FakeTextItems &operator=(const FakeTextItems &) = delete;

    static QString text(int item);
    // The bytes of the link file that the installation writes from item N.
    static QByteArray linkFile(int item);
    // What a label filled from item N's link file shows.
    static QString labelText(int item);

private:
    QTemporaryDir dir_;
};

// Small helpers on files.
QByteArray readAll(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

namespace links {
struct LinkLabel;
struct LinkFile;
// Readable test output.
void PrintTo(const LinkLabel &label, std::ostream *os);
void PrintTo(const LinkFile &file, std::ostream *os);
} // namespace links
