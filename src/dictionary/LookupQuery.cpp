#include "dictionary/LookupQuery.h"

#include "platform/core/RegEx.h"

namespace LookupQuery {

// What a lookup reads here is made once and never destroyed (or has no
// destructor): a lookup may still run on its thread while the process ends
// by exit(), as Qt ends it when the display is lost.

namespace {

const char *const kAccentGroups[] = {
    "(a|á|à|â|ä|ã|å)", "(e|é|è|ê|ë)", "(i|í|ì|î|ï)", "(o|ó|ò|ô|ö|õ)",
    "(u|ú|ù|û|ü)",     "(n|ñ)",       "(ss|ß)",      "(y|ÿ)",       "(c|ç)",
};

} // namespace

bool isSpecialCharacter(QChar c)
{
    static constexpr QStringView chars = u"\\.+*?^$(){}[]|'\"";
    return chars.contains(c);
}

int effectiveKindRow(int row)
{
    return row == Equal || row == Contain ? row : BeginWith;
}

QString escapeString(const QString &s)
{
    // The statement goes to the engine as UTF-8, where a lone surrogate
    // becomes "?": convert first, so that what the engine gets is escaped.
    const QString text = QString::fromUtf8(s.toUtf8());
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (isSpecialCharacter(c))
            out.append(QLatin1Char('\\'));
        out.append(c);
    }
    return out;
}

QString foldAccents(const QString &escaped)
{
    static const auto *const expression = [] {
        auto *joined = new QByteArray;
        for (const char *group : kAccentGroups) {
            if (!joined->isEmpty())
                joined->append('|');
            joined->append(group);
        }
        return joined;
    }();
    // Compiled once per thread: a pattern keeps its own match data.
    thread_local const platform::RegEx groups(expression->constData(), size_t(expression->size()),
                                              platform::RegEx::Options{.jit = true});
    const QByteArray subject = escaped.toUtf8();
    QByteArray out;
    out.reserve(subject.size() * 8);
    qsizetype copied = 0;
    groups.forEachMatch(subject, 0, [&](const platform::RegEx::Span &m) {
        out.append(subject.constData() + copied, m.start - copied);
        out.append(kAccentGroups[m.group - 1]);
        copied = m.end;
    });
    out.append(subject.constData() + copied, subject.size() - copied);
    return QString::fromUtf8(out);
}

QString searchPattern(const QString &query)
{
    // A lookup asks for its query's pattern for the statement, the search
    // and the marks: the last one is kept, for each thread.
    thread_local QString lastQuery;
    thread_local QString lastPattern;
    if (lastPattern.isNull() || query != lastQuery) {
        lastPattern = foldAccents(escapeString(query)).toLower();
        lastQuery = query;
    }
    return lastPattern;
}

QString bookFilter(const QList<qint32> &books)
{
    if (books.isEmpty())
        return {};
    QString filter = QStringLiteral("(d.myBook=") + QString::number(books.first());
    for (qsizetype k = 1; k < books.size(); ++k)
        filter += QStringLiteral(" OR d.myBook=") + QString::number(books.at(k));
    return filter + QStringLiteral(") AND ");
}

QStringList patterns(int kindRow, const QString &p)
{
    const QString start = QStringLiteral("^");
    const QString wordStart = QStringLiteral("[ (?.,;]");
    const QString wordEnd = QStringLiteral("[ )?.,;]");
    const QString end = QStringLiteral("$");
    switch (effectiveKindRow(kindRow)) {
    case Equal:
        // A whole word: followed by a delimiter, or by the end of the text.
        return {start + p + wordEnd, wordStart + p + wordEnd, start + p + end, wordStart + p + end};
    case Contain:
        return {p};
    default:
        return {start + p, wordStart + p};
    }
}

QString condition(int kindRow, const QString &p)
{
    const QStringList any = patterns(kindRow, p);
    const QString regex = QStringLiteral("d.searchIn REGEX '");
    const QString text = regex + any.join(QStringLiteral("' OR ") + regex) + QLatin1Char('\'');
    return any.size() == 1 ? QLatin1Char('(') + text + QLatin1Char(')') : QStringLiteral("((") + text + QStringLiteral("))");
}

const QStringList &orderColumns()
{
    static const auto *const columns = new QStringList{QStringLiteral("myBook"), QStringLiteral("original")};
    return *columns;
}

const QStringList &readColumns()
{
    static const auto *const columns = new QStringList{QStringLiteral("original"), QStringLiteral("myBook"),
                                                       QStringLiteral("translated"), QStringLiteral("searchAlt")};
    return *columns;
}

QString orderBy()
{
    return QStringLiteral(" ORDER BY d.") + orderColumns().join(QStringLiteral(", d."));
}

SearchRequest request(const QString &query, int kindRow, const QList<qint32> &books, const QList<qint32> &bookIds)
{
    SearchRequest r;
    r.table = QLatin1StringView(kSearchTable);
    r.column = QLatin1StringView(kSearchColumn);
    r.patterns = patterns(kindRow, searchPattern(query));
    // The statement joins each entry to its book: an entry of a book the
    // database does not hold is never found.
    r.filterColumn = QStringLiteral("myBook");
    for (const qint32 id : books.isEmpty() ? bookIds : books) {
        if (bookIds.contains(id))
            r.filterValues << id;
    }
    r.orderColumns = orderColumns();
    r.columns = readColumns();
    return r;
}

QString statement(const QString &query, int kindRow, const QList<qint32> &books)
{
    return QLatin1StringView(kStatementPrefix) + bookFilter(books) + condition(kindRow, searchPattern(query))
        + orderBy();
}

} // namespace LookupQuery
