/*
 * Parses UTF-8 tab-separated text into Row values one line at a time. The first bad line ends the
 * parse with an empty list and a message naming its 1-based line number.
 */
#include "TsvSource.h"

#include <QStringList>

std::vector<TsvSource::Row> TsvSource::parse(const QByteArray &text, QString *error)
{
    std::vector<Row> rows;
    const QString all = QString::fromUtf8(text);
    // Splitting on "\n" and then dropping a trailing "\r" accepts both LF and CRLF files. A final
    // newline leaves an empty last line, which the next check skips.
    const QStringList lines = all.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // A comment must begin at the very first character; "  #x" is parsed as a row.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        const auto fail = [&](const QString &why) {
            *error = QStringLiteral("line %1: %2").arg(n + 1).arg(why);
            return std::vector<Row>{};
        };
        // Three fields mean the row has no search keys. A fifth tab anywhere rejects the line.
        if (fields.size() < 3 || fields.size() > 4)
            return fail(QStringLiteral("expected book, headword, translation and search keys separated by tabs"));
        Row row{fields[0].trimmed(), fields[1].trimmed(), fields[2].trimmed(),
                fields.size() > 3 ? fields[3].trimmed() : QString()};
        if (row.book.isEmpty() || row.headword.isEmpty() || row.translation.isEmpty())
            return fail(QStringLiteral("the book, the headword and the translation must not be empty"));
        // The 50 is counted in UTF-16 units after trimming.
        if (row.book.size() > 50)
            return fail(QStringLiteral("the book name is longer than 50 characters"));
        rows.push_back(std::move(row));
    }
    // A file of only blanks and comments returns an empty list just as a failure does, with the
    // message set.
    if (rows.empty())
        *error = QStringLiteral("the file holds no entries");
    return rows;
}
