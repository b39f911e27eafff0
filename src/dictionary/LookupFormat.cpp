// The found path of a lookup: the result text, its style runs, the style
// table and the result map.
#include "dictionary/CStyleData.h"
#include "dictionary/Lookup.h"
#include "dictionary/LookupQuery.h"
#include "dictionary/ResultLinks.h"
#include "platform/core/RegEx.h"

#include <algorithm>

namespace {

const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 180, 0);

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

class EntryWriter {
public:
    EntryWriter(const LookupInput &input, LookupResult &result)
        : input_(input), result_(result), kindRow_(LookupQuery::effectiveKindRow(input.kindRow)),
          pattern_(LookupQuery::searchPattern(input.query.trimmed()), platform::RegEx::Options{})
    {
    }

    void write(const QList<LookupRecord> &records, int count)
    {
        QByteArray &text = result_.text;
        text = "\r";
        for (int n = 0; n < count; ++n)
            writeEntry(records.at(n), n == 0);
        runs_.deOverlap();
        text += '\r';
        result_.style = runs_.BinaryData();
    }

private:
    CStyleRun run(qsizetype start, qsizetype length) const
    {
        CStyleRun r{qint32(start), qint32(length)};
        r.TextFont = input_.fontName;
        r.TextSize = input_.fontSize;
        return r;
    }

    void writeEntry(const LookupRecord &record, bool first)
    {
        QByteArray &text = result_.text;
        if (!first) {
            text += '\r';
            text += Lookup::kSeparatorLine;
            text += "\r\r";
        }

        const QByteArray headLine = "  " + record.original.toUtf8();
        const qsizetype entryStart = text.size();
        result_.map.add(QStringLiteral("W"), record.original);
        text += headLine;
        CStyleRun head = run(entryStart, headLine.size());
        head.Bold = true;
        runs_.append(head);

        QByteArray senses = "    " + record.translated.toUtf8();
        senses.replace("; ", "\r\t    ");
        result_.map.add(QStringLiteral("T"), record.translated);
        text += "\r\t";
        text += senses;

        highlight(entryStart);

        writeBookLabel(record.bookName);
        writeLink(input_.texts.googleSearch + QStringLiteral(" | ") + input_.texts.googleImagesSearch,
                  ResultLinks::searchGrey());
        if (!input_.correctionLink.isEmpty()) {
            writeBookLabel(record.bookName);
            writeLink(input_.correctionLink, ResultLinks::correctionGrey());
        }

        result_.map.add(QStringLiteral("K"), record.searchAlt);
        result_.map.add(QStringLiteral("D"), record.bookName);
    }

    // A new line with the book's label in green italics.
    void writeBookLabel(const QString &bookName)
    {
        QByteArray &text = result_.text;
        text += "\r\t";
        const qsizetype bookStart = text.size();
        text += "    [";
        text += bookLabel(bookName).toUtf8();
        text += "] ";
        CStyleRun book = run(bookStart, text.size() - bookStart);
        book.Italic = true;
        book.TextColor = kGreen;
        runs_.append(book);
    }

    void writeLink(const QString &caption, const QColor &colour)
    {
        QByteArray &text = result_.text;
        const qsizetype linkStart = text.size();
        text += caption.toUtf8();
        CStyleRun link = run(linkStart, text.size() - linkStart);
        link.TextColor = colour;
        runs_.append(link);
    }

    QString bookLabel(const QString &bookName) const
    {
        if (bookName == QLatin1String("Main Dictionary"))
            return input_.texts.mainDictionary;
        if (bookName == QLatin1String("Phrase Book"))
            return input_.texts.phraseBook;
        return bookName;
    }

    // Sense numbers in bold and the query's matches in blue, over the
    // entry's headword and translation lines.
    void highlight(qsizetype entryStart)
    {
        const QByteArray &text = result_.text;
        struct Hit {
            qsizetype start;
            qsizetype end;
            bool sense;
        };
        QList<Hit> hits;
        // Compiled once per thread: a pattern keeps its own match data.
        thread_local const platform::RegEx senseNumbers(
            QStringLiteral("1\\.|2\\.|3\\.|4\\.|5\\.|6\\.|7\\.|8\\.|9\\.|10\\.|11\\.|12\\.|13\\.|14\\.|15\\."),
            platform::RegEx::Options{.jit = true});
        senseNumbers.forEachMatch(text, entryStart - 1, [&](const platform::RegEx::Span &m) {
            hits.append({m.start, m.end, true});
        });
        pattern_.forEachMatch(text, entryStart - 1, [&](const platform::RegEx::Span &m) {
            if (m.end > m.start)
                hits.append({m.start, m.end, false});
        });
        // In order of their start; at the same start the sense number first.
        std::stable_sort(hits.begin(), hits.end(), [](const Hit &a, const Hit &b) {
            return a.start != b.start ? a.start < b.start : (a.sense && !b.sense);
        });

        for (const Hit &hit : std::as_const(hits)) {
            if (hit.sense) {
                CStyleRun number = run(hit.start, 2);
                number.Bold = true;
                runs_.append(number);
                continue;
            }
            const bool letterBefore = hit.start > 0 && isAsciiLetter(text.at(hit.start - 1));
            const bool letterAfter = hit.end < text.size() && isAsciiLetter(text.at(hit.end));
            bool mark = true;
            if (kindRow_ == LookupQuery::Equal)
                mark = !letterBefore && !letterAfter;
            else if (kindRow_ == LookupQuery::BeginWith)
                mark = !letterBefore;
            if (mark) {
                CStyleRun match = run(hit.start, hit.end - hit.start);
                match.TextColor = kBlue;
                runs_.append(match);
            }
        }
    }

    const LookupInput &input_;
    LookupResult &result_;
    const int kindRow_;
    const platform::RegEx pattern_;
    CStyleData runs_;
};

} // namespace

namespace Lookup {

QString foundLabelText(int displayed, int really, const LookupTexts &texts)
{
    auto replaceFirst = [](QString s, const QString &key, const QString &value) {
        const qsizetype at = s.indexOf(key);
        if (at >= 0)
            s.replace(at, key.size(), value);
        return s;
    };
    if (really < 1)
        return replaceFirst(texts.foundLabel, QStringLiteral("%f"), texts.locale.toString(displayed));
    QString label = replaceFirst(texts.foundTooManyLabel, QStringLiteral("%d"), QString::number(displayed));
    return replaceFirst(label, QStringLiteral("%f"), texts.locale.toString(really));
}

void formatEntries(const QList<LookupRecord> &records, int recordCount, const LookupInput &input,
                   LookupResult &result)
{
    result.outcome = LookupResult::Outcome::Found;
    if (recordCount > kDisplayLimit) {
        result.displayed = kDisplayLimit;
        result.really = recordCount;
    } else {
        result.displayed = recordCount;
        result.really = 0;
    }
    result.status = foundLabelText(result.displayed, result.really, input.texts);
    result.map = ResultMap();
    const int shown = int(std::min<qsizetype>({records.size(), qsizetype(recordCount), qsizetype(kDisplayLimit)}));
    EntryWriter(input, result).write(records, shown);
    result.map.add(QStringLiteral("ParolaRicercata"), input.query);
}

} // namespace Lookup

QString LookupResult::styleBase64() const
{
    return CStyleData::toBase64Lines(style);
}
