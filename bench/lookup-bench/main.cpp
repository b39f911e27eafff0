// lookup-bench: runs the lookup the main window runs, on a dictionary file.
//
//   lookup-bench --db FILE --kind begin|equal|contain [--books 3,7]
//                [--font NAME] [--size N] --dump QUERY...
//       one line of JSON per query: query, sql, displayed, really, status,
//       text (CR line ends), style (Base64), map ([key, value] items)
//   lookup-bench --db FILE --kind K --queries FILE [--repeat N]
//       runs every query of the file (one a line) N times and prints one line
//       of JSON: kind, lookups, median_us, p90_us, p99_us, max_us, the time
//       of one whole lookup (statement to style table).
//   lookup-bench --db FILE --kind K --queries FILE --compare
//       runs every query as the lookup runs it (a search through the index)
//       and as its statement run by SQLite as it stands (the full scan), and
//       prints each difference (in really, text, style or map) on its own
//       line, then one line of JSON: kind, compared, differences.
//   lookup-bench --db FILE --kind K --queries FILE [--repeat N] --dictd PORT
//       times the lookups as above, then the same queries on a dictd server
//       listening on 127.0.0.1:PORT (MATCH in every database with the
//       strategy prefix, exact or substring, over one connection), and
//       prints a second line: engine "dictd", strategy and the same figures.
//       bench/lookup-vs-dictd.sh starts such a server on the FreeDict data.
//   --each prints one line per lookup (query, us, really, plan) before the
//   summary.
//   --no-index makes every lookup a full scan (the engine's plain path).
//   The file is read ahead on a worker first; stderr tells the time of the
//   open after it, of the reading and of building the search index.
#include "common/OffscreenTool.h"
#include "dictionary/EIdb.h"
#include "dictionary/Lookup.h"
#include "dictionary/LookupQuery.h"
#include "platform/engine/DatabaseKey.h"
#include "platform/engine/ImageReadAhead.h"
#include "platform/engine/VException.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <memory>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <optional>
#include <vector>

namespace {

struct Options {
    QString db;
    QString kindName;
    int kindRow = -1;
    QList<qint32> books;
    QString font = QStringLiteral("Baskerville");
    int size = 16;
    bool dump = false;
    QStringList queries;  // --dump
    QString queriesFile;  // --queries
    int repeat = 1;
    bool noIndex = false;
    bool compare = false;
    bool each = false;
    int dictdPort = 0; // --dictd: 0 for none
};

void printLine(const QJsonObject &object)
{
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
}

const char kUsage[] =
    "usage: lookup-bench --db FILE --kind begin|equal|contain [--books 3,7] [--font NAME] [--size N]"
    " --dump QUERY...\n"
    "       lookup-bench --db FILE --kind begin|equal|contain [--books 3,7] [--font NAME] [--size N]"
    " --queries FILE [--repeat N] [--each] [--no-index] [--dictd PORT]\n"
    "       lookup-bench --db FILE --kind begin|equal|contain [--books 3,7] --queries FILE --compare\n"
    "Runs the program's lookup on a dictionary database: --dump prints each lookup's result as JSON,\n"
    "--queries times every query of FILE (one a line) and prints the median, 90th and 99th percentile\n"
    "and the longest in microseconds, --compare prints every difference between the search index and\n"
    "the full scan, --dictd times the same queries on a dictd server on 127.0.0.1:PORT.\n";

int usage(const QString &problem)
{
    QTextStream(stderr) << "lookup-bench: " << problem << "\n" << kUsage;
    return 2;
}

bool asksForHelp(const QStringList &args)
{
    return args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"));
}

std::optional<int> kindRowOf(const QString &name)
{
    if (name == QLatin1String("begin"))
        return LookupQuery::BeginWith;
    if (name == QLatin1String("equal"))
        return LookupQuery::Equal;
    if (name == QLatin1String("contain"))
        return LookupQuery::Contain;
    return std::nullopt;
}

// Returns an error text, or an empty text when the arguments are good.
QString parse(const QStringList &args, Options &o)
{
    for (qsizetype k = 1; k < args.size(); ++k) {
        const QString &a = args.at(k);
        auto value = [&]() -> std::optional<QString> {
            if (k + 1 >= args.size())
                return std::nullopt;
            return args.at(++k);
        };
        if (o.dump) {
            o.queries << a;
            continue;
        }
        if (a == QLatin1String("--dump")) {
            o.dump = true;
            continue;
        }
        if (a == QLatin1String("--no-index")) {
            o.noIndex = true;
            continue;
        }
        if (a == QLatin1String("--each")) {
            o.each = true;
            continue;
        }
        if (a == QLatin1String("--compare")) {
            o.compare = true;
            continue;
        }
        std::optional<QString> v = value();
        if (!v)
            return QStringLiteral("%1 needs a value").arg(a);
        bool ok = true;
        if (a == QLatin1String("--db")) {
            o.db = *v;
        } else if (a == QLatin1String("--kind")) {
            o.kindName = *v;
            const auto row = kindRowOf(*v);
            if (!row)
                return QStringLiteral("unknown kind \"%1\"").arg(*v);
            o.kindRow = *row;
        } else if (a == QLatin1String("--books")) {
            for (const QString &id : v->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                o.books << id.trimmed().toInt(&ok);
                if (!ok)
                    return QStringLiteral("bad book id \"%1\"").arg(id);
            }
        } else if (a == QLatin1String("--font")) {
            o.font = *v;
        } else if (a == QLatin1String("--size")) {
            o.size = v->toInt(&ok);
            if (!ok || o.size <= 0)
                return QStringLiteral("bad size \"%1\"").arg(*v);
        } else if (a == QLatin1String("--queries")) {
            o.queriesFile = *v;
        } else if (a == QLatin1String("--dictd")) {
            o.dictdPort = v->toInt(&ok);
            if (!ok || o.dictdPort <= 0 || o.dictdPort > 65535)
                return QStringLiteral("bad port \"%1\"").arg(*v);
        } else if (a == QLatin1String("--repeat")) {
            o.repeat = v->toInt(&ok);
            if (!ok || o.repeat < 1)
                return QStringLiteral("bad repeat count \"%1\"").arg(*v);
        } else {
            return QStringLiteral("unknown option %1").arg(a);
        }
    }
    if (o.db.isEmpty())
        return QStringLiteral("--db is missing");
    if (o.kindRow < 0)
        return QStringLiteral("--kind is missing");
    if (o.compare && o.queriesFile.isEmpty())
        return QStringLiteral("--compare needs --queries FILE");
    if (o.dump == !o.queriesFile.isEmpty())
        return QStringLiteral("give either --dump QUERY... or --queries FILE");
    if (o.dictdPort && o.queriesFile.isEmpty())
        return QStringLiteral("--dictd needs --queries FILE");
    if (o.dump && o.queries.isEmpty())
        return QStringLiteral("--dump needs at least one query");
    return {};
}

LookupInput inputFor(const Options &o, const QString &query)
{
    LookupInput in;
    in.query = query;
    in.kindRow = o.kindRow;
    in.books = o.books;
    in.fontName = o.font;
    in.fontSize = o.size;
    return in;
}

QJsonObject dumpOf(const LookupResult &r)
{
    QJsonArray map;
    for (const ResultMap::Item &item : r.map.items())
        map.append(QJsonArray{item.first, item.second});
    QJsonObject line;
    line.insert(QStringLiteral("query"), r.query);
    line.insert(QStringLiteral("sql"), r.sql);
    line.insert(QStringLiteral("displayed"), r.displayed);
    line.insert(QStringLiteral("really"), r.really);
    line.insert(QStringLiteral("status"), r.status);
    line.insert(QStringLiteral("text"), r.textString());
    line.insert(QStringLiteral("style"), QString::fromLatin1(r.style.toBase64()));
    line.insert(QStringLiteral("map"), map);
    if (r.outcome == LookupResult::Outcome::EngineError)
        line.insert(QStringLiteral("error"), r.errorMessage);
    return line;
}

double percentile(const std::vector<double> &sorted, double p)
{
    if (sorted.empty())
        return 0;
    const size_t at = size_t(std::min<double>(double(sorted.size() - 1), p * double(sorted.size() - 1) + 0.5));
    return sorted[at];
}

std::optional<QStringList> readQueries(const Options &o)
{
    QFile file(o.queriesFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream(stderr) << "lookup-bench: cannot read " << o.queriesFile << "\n";
        return std::nullopt;
    }
    QStringList queries;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            queries << line;
    }
    return queries;
}

void printDifference(const QString &query, const char *what, const QJsonValue &indexed, const QJsonValue &scanned)
{
    QJsonObject line;
    line.insert(QStringLiteral("query"), query);
    line.insert(QStringLiteral("differs"), QLatin1String(what));
    line.insert(QStringLiteral("index"), indexed);
    line.insert(QStringLiteral("scan"), scanned);
    printLine(line);
}

// Runs every query with the index and with the full scan; prints each
// difference and the summary line. Exit status 1 when anything differs.
int compareQueries(EIdb &db, const Options &o)
{
    const std::optional<QStringList> queries = readQueries(o);
    if (!queries)
        return 1;
    int differences = 0;
    for (const QString &q : *queries) {
        const QJsonObject indexed = dumpOf(Lookup::run(db, inputFor(o, q)));
        const QJsonObject scanned = dumpOf(Lookup::runStatement(db, inputFor(o, q)));
        for (const char *key : {"really", "text", "style", "map", "error"}) {
            const QString k = QLatin1String(key);
            if (indexed.value(k) != scanned.value(k)) {
                ++differences;
                printDifference(q, key, indexed.value(k), scanned.value(k));
            }
        }
    }
    QJsonObject line;
    line.insert(QStringLiteral("kind"), o.kindName);
    line.insert(QStringLiteral("compared"), qint64(queries->size()));
    line.insert(QStringLiteral("differences"), differences);
    printLine(line);
    return differences == 0 ? 0 : 1;
}

// Times of lookups, all of them and split by the query's length.
struct Times {
    std::vector<double> all;
    std::vector<double> longer;  // queries of three characters or more
    std::vector<double> shorter; // of one or two

    void add(const QString &query, double us)
    {
        all.push_back(us);
        (query.size() >= 3 ? longer : shorter).push_back(us);
    }

    // The median, 90th and 99th percentile and the longest, into line.
    void insertInto(QJsonObject &line)
    {
        auto insertFigures = [&line](std::vector<double> &t, const QString &prefix) {
            std::sort(t.begin(), t.end());
            line.insert(prefix + QStringLiteral("lookups"), qint64(t.size()));
            line.insert(prefix + QStringLiteral("median_us"), qRound64(percentile(t, 0.5)));
            line.insert(prefix + QStringLiteral("p90_us"), qRound64(percentile(t, 0.9)));
            line.insert(prefix + QStringLiteral("p99_us"), qRound64(percentile(t, 0.99)));
            line.insert(prefix + QStringLiteral("max_us"), qRound64(t.empty() ? 0.0 : t.back()));
        };
        insertFigures(all, QString());
        insertFigures(longer, QStringLiteral("long_"));
        insertFigures(shorter, QStringLiteral("short_"));
    }
};

// One connection to a dictd server on the loopback interface.
class DictdClient {
public:
    explicit DictdClient(int port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Small writes go out at once, and what dictd writes is
        // acknowledged at once: otherwise the two sides wait for each
        // other's delayed acknowledgement some 40 ms per reply.
        const int on = 1;
        if (fd_ >= 0)
            ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        if (fd_ < 0 || ::connect(fd_, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
            || !readReply(nullptr).starts_with("220")) {
            closeSocket();
        }
    }
    ~DictdClient() { closeSocket(); }
    DictdClient(const DictdClient &) = delete;
    DictdClient &operator=(const DictdClient &) = delete;

    bool isConnected() const { return fd_ >= 0; }

    // MATCH in every database; the number of matches, or -1 on a failure.
    int match(const char *strategy, const QString &word)
    {
        QString quoted = word;
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        const std::string command = "MATCH * " + std::string(strategy) + " \"" + quoted.toStdString() + "\"\r\n";
        if (::send(fd_, command.data(), command.size(), MSG_NOSIGNAL) != ssize_t(command.size()))
            return -1;
        int matches = 0;
        const std::string status = readReply(&matches);
        if (status.starts_with("552")) // no match
            return 0;
        return status.starts_with("152") ? matches : -1;
    }

private:
    // Reads up to the status line that ends the reply (250, 220, or an
    // error); the lines of a text in between are counted into *lines.
    std::string readReply(int *lines)
    {
        bool inText = false;
        for (;;) {
            const std::string line = readLine();
            if (line.empty() && fd_ < 0)
                return {};
            if (inText) {
                if (line == ".")
                    inText = false;
                else if (lines)
                    ++*lines;
                continue;
            }
            if (line.starts_with("152")) {
                inText = true;
                first_ = line;
                continue;
            }
            if (line.starts_with("250") && !first_.empty()) {
                std::string status = std::move(first_);
                first_.clear();
                return status;
            }
            return line;
        }
    }

    std::string readLine()
    {
        for (;;) {
            const size_t end = buffer_.find("\r\n");
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 2);
                return line;
            }
            char chunk[65536];
            const int on = 1;
            ::setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) {
                closeSocket();
                return {};
            }
            buffer_.append(chunk, size_t(n));
        }
    }

    void closeSocket()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    int fd_ = -1;
    std::string buffer_;
    std::string first_;
};

const char *dictdStrategy(int kindRow)
{
    return kindRow == LookupQuery::Equal ? "exact" : kindRow == LookupQuery::Contain ? "substring" : "prefix";
}

// Times every query on the dictd server; prints its summary line.
int runDictd(const Options &o, const QStringList &queries)
{
    DictdClient dictd(o.dictdPort);
    if (!dictd.isConnected()) {
        QTextStream(stderr) << "lookup-bench: no dictd server answers on 127.0.0.1:" << o.dictdPort << "\n";
        return 1;
    }
    const char *strategy = dictdStrategy(o.kindRow);
    Times times;
    int errors = 0;
    QElapsedTimer timer;
    for (int round = 0; round < o.repeat; ++round) {
        for (const QString &q : queries) {
            timer.start();
            const int matches = dictd.match(strategy, q.trimmed());
            times.add(q, double(timer.nsecsElapsed()) / 1000.0);
            if (matches < 0) {
                ++errors;
                QTextStream(stderr) << "lookup-bench: dictd: " << q << ": no answer\n";
                if (!dictd.isConnected())
                    return 1;
            }
            if (o.each) {
                QJsonObject each;
                each.insert(QStringLiteral("engine"), QStringLiteral("dictd"));
                each.insert(QStringLiteral("query"), q);
                each.insert(QStringLiteral("us"), qRound64(times.all.back()));
                each.insert(QStringLiteral("matches"), matches);
                printLine(each);
            }
        }
    }
    QJsonObject line;
    line.insert(QStringLiteral("engine"), QStringLiteral("dictd"));
    line.insert(QStringLiteral("kind"), o.kindName);
    line.insert(QStringLiteral("strategy"), QLatin1String(strategy));
    times.insertInto(line);
    printLine(line);
    return errors == 0 ? 0 : 1;
}

int runQueries(EIdb &db, const Options &o)
{
    const std::optional<QStringList> read = readQueries(o);
    if (!read)
        return 1;
    const QStringList &queries = *read;
    Times times;
    int errors = 0;
    QElapsedTimer timer;
    for (int round = 0; round < o.repeat; ++round) {
        for (const QString &q : std::as_const(queries)) {
            timer.start();
            const LookupResult r = Lookup::run(db, inputFor(o, q));
            times.add(q, double(timer.nsecsElapsed()) / 1000.0);
            if (o.each) {
                QJsonObject each;
                each.insert(QStringLiteral("query"), q);
                each.insert(QStringLiteral("us"), qRound64(times.all.back()));
                each.insert(QStringLiteral("really"), r.really);
                each.insert(QStringLiteral("plan"), QLatin1String(VCursor::planName(r.plan)));
                printLine(each);
            }
            if (r.outcome == LookupResult::Outcome::EngineError) {
                ++errors;
                QTextStream(stderr) << "lookup-bench: " << q << ": " << r.errorMessage << "\n";
            }
        }
    }
    QJsonObject line;
    line.insert(QStringLiteral("kind"), o.kindName);
    times.insertInto(line);
    printLine(line);
    const int dictdStatus = o.dictdPort ? runDictd(o, queries) : 0;
    return errors == 0 && dictdStatus == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Line height and ascent of the style table come from the font system.
    tools::prepareOffscreenTool();
    QGuiApplication app(argc, argv);

    if (asksForHelp(QCoreApplication::arguments())) {
        QTextStream(stdout) << kUsage;
        return 0;
    }
    Options o;
    const QString problem = parse(QCoreApplication::arguments(), o);
    if (!problem.isEmpty())
        return usage(problem);

    try {
        EIdb db;
        // Set before Open, so that a full-scan run builds nothing.
        db.setUseIndex(!o.noIndex);
        // The file is read ahead on a worker, as the program reads it while
        // its splash shows; the open's own time is what the calling thread
        // (the program's GUI thread) spends once the worker is done.
        QElapsedTimer opening;
        opening.start();
        auto readAhead = std::make_unique<ImageReadAhead>(o.db, DatabaseKey::value());
        readAhead->wait();
        const qint64 readMs = opening.elapsed();
        opening.restart();
        db.Open(o.db, std::move(readAhead));
        const qint64 openMs = opening.elapsed();
        // The search index and the order of the records (which Open builds
        // on a worker thread) are complete before the first lookup, so that
        // the lookups' times are the lookups' own.
        opening.restart();
        if (!o.noIndex)
            db.prepareSearch();
        QTextStream(stderr) << "lookup-bench: open " << openMs << " ms (after reading ahead for " << readMs
                            << " ms), search index and order " << opening.elapsed() << " ms\n";
        if (o.compare)
            return compareQueries(db, o);
        if (o.queriesFile.isEmpty()) {
            int status = 0;
            for (const QString &q : std::as_const(o.queries)) {
                const LookupResult r = Lookup::run(db, inputFor(o, q));
                if (r.outcome == LookupResult::Outcome::EngineError)
                    status = 1;
                printLine(dumpOf(r));
            }
            return status;
        }
        return runQueries(db, o);
    } catch (const VException &e) {
        QTextStream(stderr) << "lookup-bench: cannot open " << o.db << ": " << e.message() << "\n";
        return 1;
    }
}
