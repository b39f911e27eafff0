// The found path of a lookup: the result text, its style runs, the style
// table and the result map.
#include "dictionary/CStyleData.h"
#include "dictionary/Lookup.h"
#include "dictionary/LookupQuery.h"
#include "dictionary/QueryMatcher.h"
#include "dictionary/ResultLinks.h"
#include "platform/core/RegEx.h"

#include <QMutex>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 180, 0);

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A record's text as the result holds it: as QString::fromUtf8 reads it
// (each malformed sequence a replacement character, a leading byte order
// mark dropped), written back in fixed; nearly always the text as it stands.
QByteArrayView readAsText(QByteArrayView text, QByteArray &fixed)
{
    if (text.isValidUtf8() && !text.startsWith("\xEF\xBB\xBF"))
        return text;
    fixed = QString::fromUtf8(text).toUtf8();
    return fixed;
}

// Appends bytes to a text whose room is reserved (QByteArray's own append
// takes the general way of an insertion).
void appendBytes(QByteArray &out, QByteArrayView bytes)
{
    if (bytes.isEmpty()) // (perhaps without any storage to copy from)
        return;
    const qsizetype at = out.size();
    out.resize(at + bytes.size());
    std::memcpy(out.data() + at, bytes.data(), size_t(bytes.size()));
}

// Calls found(start) for each sense number "1." to "15." from byte from on,
// where the alternation 1\.|2\.|...|15\. finds them searching left to
// right: each ends at a full stop, and "1" and a digit up to 5 before the
// stop make a number of two digits rather than the one digit inside it.
template<typename Found>
void forEachSenseNumber(const QByteArray &text, qsizetype from, Found found)
{
    const char *data = text.constData();
    const qsizetype size = text.size();
    const auto digitAt = [data](qsizetype k, char low, char high) { return data[k] >= low && data[k] <= high; };
    // A number can start at from or after the last full stop.
    qsizetype free = from;
    while (free < size) {
        const auto *dot = static_cast<const char *>(std::memchr(data + free, '.', size_t(size - free)));
        if (!dot)
            return;
        const qsizetype at = dot - data;
        if (at - 2 >= free && data[at - 2] == '1' && digitAt(at - 1, '0', '5'))
            found(at - 2);
        else if (at - 1 >= free && digitAt(at - 1, '1', '9'))
            found(at - 1);
        free = at + 1;
    }
}

// The name of a font over storage that is never freed. A lookup copies its
// font's name into thousands of runs, and copies of a string over such
// storage share it without counting references, each of which costs an
// atomic operation. Copies that outlive the lookup (in the font caches and
// the font registry) stay valid as long as the program runs. The program
// uses a few fonts; each name is kept once. (Nothing here is destroyed:
// the process may end by exit() while a lookup runs.)
QString lastingFontName(const QString &name)
{
    static QBasicMutex mutex;
    static auto *const names = new std::set<std::u16string>;
    const QMutexLocker lock(&mutex);
    const std::u16string &kept =
        *names->emplace(reinterpret_cast<const char16_t *>(name.constData()), size_t(name.size())).first;
    return QString::fromRawData(reinterpret_cast<const QChar *>(kept.data()), qsizetype(kept.size()));
}

// Writes the entries of one lookup into its result.
class EntryWriter {
public:
    EntryWriter(const LookupInput &input, LookupResult &result, const QList<LookupRecord> &records, int count)
        : input_(input), result_(result), records_(records), count_(count),
          kindRow_(LookupQuery::effectiveKindRow(input.kindRow)), fontName_(lastingFontName(input.fontName)),
          searchLinks_((input.texts.googleSearch + QStringLiteral(" | ") + input.texts.googleImagesSearch).toUtf8()),
          correctionLink_(input.correctionLink.toUtf8()),
          separator_(QByteArray("\r") + Lookup::kSeparatorLine + "\r\r"), searchGrey_(ResultLinks::searchGrey()),
          correctionGrey_(ResultLinks::correctionGrey()), expectedSize_(expectedSize()),
          // Compiling a PCRE2 pattern to machine code takes about as long
          // as interpreting it over a few kilobytes, and then matches
          // several times faster.
          pattern_(LookupQuery::searchPattern(input.query.trimmed()), expectedSize_ > kMachineCodeFrom)
    {
    }

    void write()
    {
        QByteArray &text = result_.text;
        text.clear();
        text.reserve(expectedSize_);
        appendBytes(text, "\r");
        result_.map.reserve(4 * count_ + 1);
        runs_.StyleRun.reserve(16 * count_);
        for (int n = 0; n < count_; ++n)
            writeEntry(records_.at(n), n == 0);
        runs_.deOverlap();
        appendBytes(text, "\r");
        result_.style = runs_.BinaryData();
    }

private:
    static constexpr qsizetype kMachineCodeFrom = 4096;

    // About the size of the text: the records' texts as they stand, the
    // book's name at about one byte a character.
    qsizetype expectedSize() const
    {
        qsizetype size = 2;
        const qsizetype perEntry = 160 + 2 * (searchLinks_.size() + correctionLink_.size());
        for (int n = 0; n < count_; ++n) {
            const LookupRecord &r = records_.at(n);
            size += perEntry + r.original.size() + r.translated.size() + r.bookName.size() * 5 / 4;
        }
        return size;
    }

    // A new run in the lookup's font and size, made where the list keeps it.
    CStyleRun &addRun(qsizetype start, qsizetype length)
    {
        CStyleRun &r = runs_.StyleRun.emplaceBack(qint32(start), qint32(length));
        r.TextFont = fontName_;
        r.TextSize = input_.fontSize;
        return r;
    }

    void writeEntry(const LookupRecord &record, bool first)
    {
        QByteArray &text = result_.text;
        if (!first)
            appendBytes(text, separator_);

        QByteArray fixed;
        const qsizetype entryStart = text.size();
        appendBytes(text, "  ");
        appendBytes(text, readAsText(record.original, fixed));
        addRun(entryStart, text.size() - entryStart).Bold = true;

        // One line for each sense, "; " between them.
        appendBytes(text, "\r\t    ");
        const QByteArrayView senses = readAsText(record.translated, fixed);
        qsizetype from = 0;
        for (qsizetype at = senses.indexOf(';'); at >= 0; at = senses.indexOf(';', at + 1)) {
            if (at + 1 < senses.size() && senses[at + 1] == ' ') {
                appendBytes(text, senses.sliced(from, at - from));
                appendBytes(text, "\r\t    ");
                from = at + 2;
            }
        }
        appendBytes(text, senses.sliced(from));

        highlight(entryStart);

        writeBookLabel(record.bookName);
        writeLink(searchLinks_, searchGrey_);
        if (!correctionLink_.isEmpty()) {
            writeBookLabel(record.bookName);
            writeLink(correctionLink_, correctionGrey_);
        }

        ResultMap &map = result_.map;
        map.addUtf8(QStringLiteral("W"), record.original);
        map.addUtf8(QStringLiteral("T"), record.translated);
        map.addUtf8(QStringLiteral("K"), record.searchAlt);
        map.add(QStringLiteral("D"), record.bookName);
    }

    // A new line with the book's label in green italics.
    void writeBookLabel(const QString &bookName)
    {
        // The entries come book by book: the label is made once for each.
        if (bookLabelLine_.isNull() || bookName != labelledBook_) {
            labelledBook_ = bookName;
            bookLabelLine_ = "    [" + bookLabel(bookName).toUtf8() + "] ";
        }
        QByteArray &text = result_.text;
        appendBytes(text, "\r\t");
        CStyleRun &book = addRun(text.size(), bookLabelLine_.size());
        book.Italic = true;
        book.TextColor = kGreen;
        appendBytes(text, bookLabelLine_);
    }

    void writeLink(const QByteArray &caption, const QColor &colour)
    {
        addRun(result_.text.size(), caption.size()).TextColor = colour;
        appendBytes(result_.text, caption);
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
        matches_.clear();
        pattern_.forEachMatch(text, entryStart - 1, [&](const platform::RegEx::Span &m) {
            if (m.end > m.start)
                matches_.push_back(m);
        });
        // In order of their start; at the same start the sense number first.
        auto match = matches_.cbegin();
        const auto markMatchesBefore = [&](qsizetype end) {
            for (; match != matches_.cend() && match->start < end; ++match)
                markMatch(*match);
        };
        forEachSenseNumber(text, entryStart - 1, [&](qsizetype start) {
            markMatchesBefore(start);
            addRun(start, 2).Bold = true;
        });
        markMatchesBefore(text.size());
    }

    void markMatch(const platform::RegEx::Span &m)
    {
        const QByteArray &text = result_.text;
        const bool letterBefore = m.start > 0 && isAsciiLetter(text.at(m.start - 1));
        const bool letterAfter = m.end < text.size() && isAsciiLetter(text.at(m.end));
        bool mark = true;
        if (kindRow_ == LookupQuery::Equal)
            mark = !letterBefore && !letterAfter;
        else if (kindRow_ == LookupQuery::BeginWith)
            mark = !letterBefore;
        if (mark)
            addRun(m.start, m.end - m.start).TextColor = kBlue;
    }

    const LookupInput &input_;
    LookupResult &result_;
    const QList<LookupRecord> &records_;
    const int count_; // of records_ written
    const int kindRow_;
    const QString fontName_;
    const QByteArray searchLinks_;    // the web and image search captions
    const QByteArray correctionLink_; // empty for none
    const QByteArray separator_;      // the line between entries, on its own
    const QColor searchGrey_;
    const QColor correctionGrey_;
    const qsizetype expectedSize_;
    const QueryMatcher pattern_;
    QString labelledBook_;        // the book of bookLabelLine_
    QByteArray bookLabelLine_;    // "    [label] "
    std::vector<platform::RegEx::Span> matches_; // of the entry being written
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
    EntryWriter(input, result, records, shown).write();
    result.map.add(QStringLiteral("ParolaRicercata"), input.query);
}

} // namespace Lookup

QString LookupResult::styleBase64() const
{
    return CStyleData::toBase64Lines(style);
}
