// build-dictionary: makes the dictionary database.
//   build-dictionary --tsv FILE --out FILE
//   build-dictionary --edition eg902|ei902|es902|je902 --out FILE [--dictd DIR]
// The database key is the program's setting (DICTIONARY_DB_KEY or the key
// file of the data directory).

#include "DictionaryBuilder.h"
#include "platform/engine/VException.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <stdexcept>

namespace {
const char kUsage[] = "usage: build-dictionary --tsv FILE --out FILE\n"
                      "       build-dictionary --edition eg902|ei902|es902|je902 --out FILE [--dictd DIR]\n"
                      "Makes the dictionary database FILE (database_01.vdb) from a tab-separated file (book,\n"
                      "headword, translation, search keys) or from the edition's FreeDict dictionaries in DIR\n"
                      "(default /usr/share/dictd). The database key is DICTIONARY_DB_KEY, else the first line of\n"
                      "database.key in the program's data directory.\n";

// Exit status 2 marks a bad command line, apart from 1 for a build that failed.
int usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // dictd is used only by the edition build.
    QString tsv, edition, out, dictd = QStringLiteral("/usr/share/dictd");
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // Help is checked before the value check, but "--out --help" makes "--help" the output
        // name, because --out takes the next argument.
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Every other argument, even an unknown one, takes a value, so an option given last is a
        // usage error.
        if (i + 1 >= args.size())
            return usage();
        // A repeated option overwrites the earlier value.
        if (a == QLatin1String("--tsv"))
            tsv = args.at(++i);
        else if (a == QLatin1String("--edition"))
            edition = args.at(++i);
        else if (a == QLatin1String("--out"))
            out = args.at(++i);
        else if (a == QLatin1String("--dictd"))
            dictd = args.at(++i);
        else
            return usage();
    }
    // Requires exactly one of --tsv and --edition: the two sides are equal when both or neither
    // are given. An empty value counts as not given.
    if (out.isEmpty() || tsv.isEmpty() == edition.isEmpty())
        return usage();

    // The elapsed time covers the whole build and is printed in seconds with one decimal.
    QElapsedTimer timer;
    timer.start();
    try {
        // The check above ensures that edition is set whenever tsv is empty.
        const DictionaryBuilder::Result result = tsv.isEmpty()
                                                     ? DictionaryBuilder::fromEdition(edition, out, dictd)
                                                     : DictionaryBuilder::fromTsv(tsv, out);
        std::printf("%s: %lld entries in %zu books, %.1f s\n", qPrintable(out),
                    static_cast<long long>(result.entries), result.books.size(), static_cast<double>(timer.elapsed()) / 1000.0);
        for (const auto &book : result.books)
            std::printf("  %lld  %s: %lld\n", static_cast<long long>(book.id), qPrintable(book.name),
                        static_cast<long long>(book.entries));
        // The left-out line is printed only when some source entries were dropped.
        if (result.leftOut > 0)
            std::printf("  left out: %lld source entries without a translation, example or note of their own\n",
                        static_cast<long long>(result.leftOut));
        return 0;
    } catch (const VException &e) {
        std::fprintf(stderr, "build-dictionary: %s\n", qPrintable(e.message()));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "build-dictionary: %s\n", e.what());
    }
    return 1;
}
