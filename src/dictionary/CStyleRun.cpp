#include "dictionary/CStyleRun.h"

#include "dictionary/CStyleData.h"

#include <algorithm>

CStyleRun::CStyleRun(qint32 start, qint32 length)
    : Start(start), Length(length)
{
}

bool CStyleRun::sameStyle(const CStyleRun &other) const
{
    return TextFont == other.TextFont && TextSize == other.TextSize
        && TextColor == other.TextColor && Bold == other.Bold && Italic == other.Italic;
}

CStyleData CStyleRun::sum(const CStyleRun &b) const
{
    const CStyleRun &a = *this;
    const qint32 aEnd = a.lastByte();
    const qint32 bEnd = b.lastByte();
    const qint32 lowEnd = std::min(aEnd, bEnd);
    const qint32 highEnd = std::max(aEnd, bEnd);

    CStyleData pieces;
    if (a.Start < b.Start) {
        CStyleRun head = a;
        head.Length = b.Start - a.Start;
        pieces.append(head);
    }

    CStyleRun middle = b;
    middle.Length = lowEnd - b.Start + 1;
    middle.Bold = a.Bold || b.Bold;
    middle.Italic = a.Italic || b.Italic;
    pieces.append(middle);

    if (aEnd != bEnd) {
        CStyleRun tail = aEnd > bEnd ? a : b;
        tail.Start = lowEnd + 1;
        tail.Length = highEnd - lowEnd;
        pieces.append(tail);
    }
    return pieces;
}
