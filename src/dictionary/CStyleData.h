#pragma once

#include "dictionary/CStyleRun.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One record of a decoded style table.
struct StyleTableRecord {
    qint32 start = 0;
    qint16 lineHeight = 0;
    qint16 ascent = 0;
    qint16 fontFamilyId = 0;
    quint16 face = 0; // 1 bold, 2 italic
    qint16 textSize = 0;
    quint16 red = 0;   // component x 256
    quint16 green = 0; // component x 256
    quint16 blue = 0;  // component x 256
};

// The ordered list of style runs of one result text. The lookup appends runs
// in ascending order of their start, removes overlaps and gaps with
// deOverlap and encodes the list as a style table with BinaryData.
class CStyleData {
public:
    // The style table holds its run count as a signed 16-bit number.
    static constexpr int kMaxRuns = 32767;
    static constexpr int kRecordSize = 20;

    CStyleData() = default;

    QList<CStyleRun> StyleRun;

    int Count() const { return int(StyleRun.size()); }
    void append(const CStyleRun &run) { StyleRun.append(run); }

    // Rewrites the list so that neighbouring runs neither overlap nor leave
    // a gap. The runs must be in ascending order of Start. Overlapping
    // neighbours are split with CStyleRun::sum; a gap gets a filler run with
    // the earlier run's font and size, black and plain. Only neighbours are
    // compared, and nothing is added before the first run or after the last.
    void deOverlap();

    // The style table: a little-endian signed 16-bit count, then one 20-byte
    // record per run (start, line height, ascent, font family number, face,
    // size, red/green/blue x 256). Empty when the list has no run. Line
    // height and ascent are measured with QFontMetrics when a
    // QGuiApplication exists and are 0 otherwise. A list longer than the
    // count can hold is first merged where neighbours share a style, and cut
    // at kMaxRuns runs if it is still too long.
    QByteArray BinaryData() const;

    // Reads a style table back. Returns false, leaving records empty, when
    // the bytes are not a well-formed table (wrong length, negative count,
    // negative or descending starts).
    static bool decodeStyleTable(const QByteArray &table, QList<StyleTableRecord> *records);

    // Base64 in lines of 76 characters, the lines separated by CR, as the
    // history and the start-up state file keep the style table.
    static QString toBase64Lines(const QByteArray &bytes);
    // The reverse; line ends and other white space are skipped. Returns
    // false when the text holds anything else that is not Base64.
    static bool fromBase64Lines(const QString &text, QByteArray *bytes);
};
