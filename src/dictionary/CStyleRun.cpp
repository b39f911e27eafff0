/*
 * Compares run styles and splits two overlapping runs into non-overlapping pieces, either in a
 * caller's array or as a CStyleData.
 */
#include "dictionary/CStyleRun.h"

#include "dictionary/CStyleData.h"

#include <algorithm>

bool CStyleRun::sameStyle(const CStyleRun &other) const
{
    return TextFont == other.TextFont && TextSize == other.TextSize
        && TextColor == other.TextColor && Bold == other.Bold && Italic == other.Italic;
}

CStyleData CStyleRun::sum(const CStyleRun &b) const
{
    CStyleRun pieces[3] = {{0, 0}, {0, 0}, {0, 0}};
    const int count = sum(b, pieces);
    CStyleData data;
    for (int k = 0; k < count; ++k)
        data.append(pieces[k]);
    return data;
}

// Example: a = (0,10) and b = (4,3) give a head (0,4) from a, a middle (4,3) from b with bold and
// italic ORed, and a tail (7,3) copied from a, the run reaching further, since the ends 9 and 6
// differ. Equal starts give no head, equal ends no tail, and the middle keeps b's font, size and
// colour.
int CStyleRun::sum(const CStyleRun &b, CStyleRun *pieces) const
{
    const CStyleRun &a = *this;
    const qint32 aEnd = a.lastByte();
    const qint32 bEnd = b.lastByte();
    const qint32 lowEnd = std::min(aEnd, bEnd);
    const qint32 highEnd = std::max(aEnd, bEnd);

    int count = 0;
    if (a.Start < b.Start) {
        CStyleRun &head = pieces[count++];
        head = a;
        head.Length = b.Start - a.Start;
    }

    CStyleRun &middle = pieces[count++];
    middle = b;
    middle.Length = lowEnd - b.Start + 1;
    middle.Bold = a.Bold || b.Bold;
    middle.Italic = a.Italic || b.Italic;

    if (aEnd != bEnd) {
        CStyleRun &tail = pieces[count++];
        tail = aEnd > bEnd ? a : b;
        tail.Start = lowEnd + 1;
        tail.Length = highEnd - lowEnd;
    }
    return count;
}
