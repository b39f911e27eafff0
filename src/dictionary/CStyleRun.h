#pragma once

#include <QColor>
#include <QString>

class CStyleData;

// One stretch of bytes of a UTF-8 result text with its font, size, colour,
// bold and italic. Start and Length count bytes from the start of the text.
class CStyleRun {
public:
    CStyleRun(qint32 start, qint32 length) : Start(start), Length(length) {}

    QString TextFont;
    qint32 Start = 0;
    QColor TextColor = QColor(0, 0, 0);
    qint32 Length = 0;
    bool Bold = false;
    bool Italic = false;
    qint32 TextSize = 0;

    // Offset of the run's last byte.
    qint32 lastByte() const { return Start + Length - 1; }
    // True when font, size, colour, bold and italic are the same.
    bool sameStyle(const CStyleRun &other) const;

    // Splits this run and a run that starts at or after this run's start
    // and overlaps it into one, two or three runs that do not overlap.
    CStyleData sum(const CStyleRun &b) const;
    // The same pieces written to pieces[0..2]; returns how many.
    int sum(const CStyleRun &b, CStyleRun *pieces) const;
};
// (A run holds nothing that points into itself: lists move it as bytes.)
Q_DECLARE_TYPEINFO(CStyleRun, Q_RELOCATABLE_TYPE);
