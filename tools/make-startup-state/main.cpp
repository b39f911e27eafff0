// make-startup-state: writes the default start-up state file (the results
// view a first start shows) from a lookup on a dictionary database, with
// the program's own writer.
//
//   make-startup-state --db FILE --out FILE [--query WORD] [--font NAME] [--size N]
//                      [--correction-links]
//
// The lookup is a "begin with" lookup over every book, "apple" by default,
// in the default result font (Baskerville 16). With --correction-links each
// entry gets a correction link under its web and image links, so that the
// view leads into the correction window.
#include "dictionary/EIdb.h"
#include "dictionary/Lookup.h"
#include "dictionary/StartupStateFile.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <exception>

namespace {

int usage(const QString &problem)
{
    QTextStream err(stderr);
    err << "make-startup-state: " << problem << "\n"
        << "usage: make-startup-state --db FILE --out FILE [--query WORD] [--font NAME] [--size N]"
           " [--correction-links]\n";
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // The style table's line heights come from the font system.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QString db;
    QString out;
    LookupInput input;
    input.query = QStringLiteral("apple");
    input.kindRow = 0;
    input.fontName = QStringLiteral("Baskerville");
    input.fontSize = 16;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--correction-links")) {
            input.correctionLink = QStringLiteral("Suggest a Correction");
            continue;
        }
        if (i + 1 >= args.size())
            return usage(QStringLiteral("%1 needs a value").arg(a));
        const QString v = args.at(++i);
        if (a == QLatin1String("--db")) {
            db = v;
        } else if (a == QLatin1String("--out")) {
            out = v;
        } else if (a == QLatin1String("--query")) {
            input.query = v;
        } else if (a == QLatin1String("--font")) {
            input.fontName = v;
        } else if (a == QLatin1String("--size")) {
            bool ok = false;
            input.fontSize = v.toInt(&ok);
            if (!ok || input.fontSize < 1)
                return usage(QStringLiteral("bad size \"%1\"").arg(v));
        } else {
            return usage(QStringLiteral("unknown option %1").arg(a));
        }
    }
    if (db.isEmpty() || out.isEmpty())
        return usage(QStringLiteral("--db and --out are needed"));

    QTextStream err(stderr);
    try {
        EIdb database;
        database.Open(db);
        const LookupResult result = Lookup::run(database, input);
        if (result.outcome != LookupResult::Outcome::Found) {
            err << "make-startup-state: the lookup of \"" << input.query << "\" found nothing"
                << (result.errorMessage.isEmpty() ? QString() : QStringLiteral(": ") + result.errorMessage)
                << "\n";
            return 1;
        }
        StartupStateFile::State state;
        state.foundDisplayed = result.displayed;
        state.foundReally = result.really;
        state.view = StartupStateFile::viewOf(result.textString(), result.styleBase64(), result.map);
        if (!StartupStateFile::write(out, state)) {
            err << "make-startup-state: cannot write " << out << "\n";
            return 1;
        }
    } catch (const std::exception &e) {
        err << "make-startup-state: " << db << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
