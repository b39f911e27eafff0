/*
 * Turns a list of byte-offset style runs into a binary style table and reads such tables back,
 * with Base64 line wrapping for keeping them as text. deOverlap first normalises neighbouring runs
 * with CStyleRun::sum. BinaryData then encodes the runs, measuring each font and size through a
 * process-wide cache and numbering families through FontRegistry. decodeStyleTable checks a
 * table's length and start order, and toBase64Lines and fromBase64Lines wrap and unwrap the bytes.
 */
#include "dictionary/CStyleData.h"

#include "dictionary/FontRegistry.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QtEndian>

#include <utility>

namespace {

struct LineMetrics {
    qint16 height = 0;
    qint16 ascent = 0;
};

// Line height and ascent of a font at a size, plain face. Each lookup
// measures its font: the fonts the program shows are measured once. (What
// is measured is kept to the end of the process, which may come by exit()
// while a lookup measures on its thread.)
LineMetrics measure(const QString &family, qint32 size)
{
    // QFont and QFontMetrics need a GUI application; without one every run gets a height and
    // ascent of 0.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    static QBasicMutex mutex;
    // The cache is allocated and never freed, so no destructor runs on it at exit; the mutex
    // serialises callers on different threads.
    static auto *const measured = new QHash<QPair<QString, qint32>, LineMetrics>;
    const QMutexLocker lock(&mutex);
    const auto key = qMakePair(family, size);
    if (const auto found = measured->constFind(key); found != measured->constEnd())
        return *found;
    QFont font(family);
    // A size of 0 or less keeps the family's default size, and the key still keeps it apart from
    // explicit sizes.
    if (size > 0)
        font.setPixelSize(size);
    font.setBold(false);
    font.setItalic(false);
    const QFontMetrics metrics(font);
    return *measured->insert(key, {qint16(metrics.lineSpacing()), qint16(metrics.ascent())});
}

void put16(char *at, quint16 value) { qToLittleEndian<quint16>(value, at); }

// Scales an 8-bit channel to 16 bits: 255 becomes 65280 and 128 becomes 32768.
quint16 component(int value) { return quint16(value * 256); }

// Joins a run to the one before it when their styles match and it starts exactly where that one
// ends: (0,5) and (5,3) become (0,8). A gap or an overlap keeps them apart.
QList<CStyleRun> mergedRuns(const QList<CStyleRun> &runs)
{
    QList<CStyleRun> merged;
    for (const CStyleRun &run : runs) {
        if (!merged.isEmpty() && merged.last().sameStyle(run)
            && merged.last().Start + merged.last().Length == run.Start) {
            merged.last().Length += run.Length;
        } else {
            merged.append(run);
        }
    }
    return merged;
}

} // namespace

void CStyleData::deOverlap()
{
    if (StyleRun.size() < 2)
        return;
    // One pass that gives the same list as comparing run i with run i + 1
    // and splitting or filling in place, without moving the tail each time.
    QList<CStyleRun> in = std::move(StyleRun);
    QList<CStyleRun> out;
    out.reserve(in.size() * 2);
    // current is the run still open to splitting; only it is compared with the next input run.
    CStyleRun current = std::move(in.first());
    for (qsizetype k = 1; k < in.size(); ++k) {
        CStyleRun &next = in[k];
        const qint32 currentEnd = current.Start + current.Length;
        // Overlap, e.g. current (0,10) and next (4,3): sum gives (0,4), (4,3) and (7,3). The first
        // two are final, and the tail stays current so it can meet the following run.
        if (next.Start < currentEnd) {
            CStyleRun pieces[3] = {{0, 0}, {0, 0}, {0, 0}};
            const int count = current.sum(next, pieces);
            for (int p = 0; p + 1 < count; ++p)
                out.append(std::move(pieces[p]));
            current = std::move(pieces[count - 1]);
        } else if (next.Start > currentEnd) {
            CStyleRun filler(currentEnd, next.Start - currentEnd);
            filler.TextFont = current.TextFont;
            filler.TextSize = current.TextSize;
            out.append(std::move(current));
            out.append(std::move(filler));
            current = std::move(next);
        } else {
            out.append(std::move(current));
            current = std::move(next);
        }
    }
    // The last open run has no successor, so nothing is filled in after it.
    out.append(std::move(current));
    StyleRun = std::move(out);
}

QByteArray CStyleData::BinaryData() const
{
    if (StyleRun.isEmpty())
        return {};
    QList<CStyleRun> runs = StyleRun;
    // Merging may fit the list without losing any style; only when it is not enough are the runs
    // past kMaxRuns dropped, leaving the end of the text unstyled.
    if (runs.size() > kMaxRuns) {
        runs = mergedRuns(runs);
        if (runs.size() > kMaxRuns)
            runs = runs.mid(0, kMaxRuns);
    }

    // Measured, and numbered by the registry (which takes a lock), once per
    // font and size rather than once per run.
    struct FontFacts {
        LineMetrics metrics;
        qint16 familyId = 0;
    };
    QHash<QPair<QString, qint32>, FontFacts> fontCache;
    FontRegistry &fonts = FontRegistry::instance();

    QByteArray table(2 + kRecordSize * runs.size(), '\0');
    char *data = table.data();
    // The count fits in 16 bits because runs now holds at most kMaxRuns.
    put16(data, quint16(runs.size()));
    char *record = data + 2;
    // Neighbouring runs mostly share their font and size.
    const CStyleRun *previous = nullptr;
    const FontFacts *facts = nullptr;
    for (const CStyleRun &run : std::as_const(runs)) {
        // Facts are looked up only when font or size differs from the previous run, and the
        // pointer is taken afresh after each insert.
        if (!previous || run.TextSize != previous->TextSize || run.TextFont != previous->TextFont) {
            const auto key = qMakePair(run.TextFont, run.TextSize);
            auto found = fontCache.constFind(key);
            if (found == fontCache.constEnd())
                found = fontCache.insert(key, {measure(run.TextFont, run.TextSize), fonts.GetFontFamilyID(run.TextFont)});
            facts = &found.value();
        }
        previous = &run;
        // Record bytes: 0 start (32-bit), 4 line height, 6 ascent, 8 family number, 10 face, 12
        // size, 14, 16 and 18 colour, 20 in all.
        qToLittleEndian<qint32>(run.Start, record);
        put16(record + 4, quint16(facts->metrics.height));
        put16(record + 6, quint16(facts->metrics.ascent));
        put16(record + 8, quint16(facts->familyId));
        // Face bits: bold 1, italic 2, both 3.
        put16(record + 10, quint16((run.Bold ? 1 : 0) + (run.Italic ? 2 : 0)));
        put16(record + 12, quint16(qint16(run.TextSize)));
        const QRgb colour = run.TextColor.rgb();
        put16(record + 14, component(qRed(colour)));
        put16(record + 16, component(qGreen(colour)));
        put16(record + 18, component(qBlue(colour)));
        record += kRecordSize;
    }
    return table;
}

bool CStyleData::decodeStyleTable(const QByteArray &table, QList<StyleTableRecord> *records)
{
    records->clear();
    // An empty table is a valid table with no runs.
    if (table.isEmpty())
        return true;
    if (table.size() < 2)
        return false;
    const char *data = table.constData();
    const qint16 count = qFromLittleEndian<qint16>(data);
    // The length must match the count exactly: a count of 3 needs 2 + 3 × 20 = 62 bytes.
    if (count < 0 || table.size() != 2 + qsizetype(count) * kRecordSize)
        return false;
    QList<StyleTableRecord> decoded;
    decoded.reserve(count);
    const char *at = data + 2;
    for (int k = 0; k < count; ++k, at += kRecordSize) {
        StyleTableRecord r;
        r.start = qFromLittleEndian<qint32>(at);
        r.lineHeight = qFromLittleEndian<qint16>(at + 4);
        r.ascent = qFromLittleEndian<qint16>(at + 6);
        r.fontFamilyId = qFromLittleEndian<qint16>(at + 8);
        r.face = qFromLittleEndian<quint16>(at + 10);
        r.textSize = qFromLittleEndian<qint16>(at + 12);
        r.red = qFromLittleEndian<quint16>(at + 14);
        r.green = qFromLittleEndian<quint16>(at + 16);
        r.blue = qFromLittleEndian<quint16>(at + 18);
        // Equal starts are accepted. A negative or falling start rejects the table, and records
        // stays empty because it was cleared first.
        if (r.start < 0 || (!decoded.isEmpty() && r.start < decoded.last().start))
            return false;
        decoded.append(r);
    }
    *records = std::move(decoded);
    return true;
}

QString CStyleData::toBase64Lines(const QByteArray &bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QString out;
    out.reserve(encoded.size() + encoded.size() / 76 + 1);
    // Example: 100 Base64 characters become 76, a CR, then 24, with no CR at the end.
    for (qsizetype at = 0; at < encoded.size(); at += 76) {
        if (at > 0)
            out.append(QChar(13));
        out.append(QLatin1StringView(encoded.mid(at, 76)));
    }
    return out;
}

bool CStyleData::fromBase64Lines(const QString &text, QByteArray *bytes)
{
    QByteArray compact;
    compact.reserve(text.size());
    for (QChar c : text) {
        // Characters outside Latin-1 have toLatin1 0 and become '!', which is not Base64, so the
        // decode below fails instead of silently dropping them.
        if (!c.isSpace())
            compact.append(c.toLatin1() != 0 ? c.toLatin1() : '!');
    }
    auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    // On failure bytes is emptied, so callers never keep a partly decoded table.
    if (!decoded) {
        bytes->clear();
        return false;
    }
    *bytes = std::move(*decoded);
    return true;
}
