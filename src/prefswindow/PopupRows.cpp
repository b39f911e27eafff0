#include "prefswindow/PopupRows.h"

#include <cmath>
#include <limits>

namespace Globals {

namespace {
// Three-way comparison of the UTF-8 bytes: upper-case letters sort before
// lower-case ones.
int compareBytes(const QString &a, const QString &b)
{
    const int c = a.toUtf8().compare(b.toUtf8());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The binary search of the sorted helpers: the row that equals s (found),
// or the last row probed.
struct Probe {
    int mid = 0;
    bool found = false;
};

Probe binarySearch(const QStringList &rows, const QString &s)
{
    Probe probe;
    int lo = 0;
    int hi = int(rows.size()) - 1;
    while (hi >= lo) {
        probe.mid = (lo + hi) / 2;
        const int c = compareBytes(rows.at(probe.mid), s);
        if (c == 0) {
            probe.found = true;
            return probe;
        }
        if (c > 0)
            hi = probe.mid - 1;
        else
            lo = probe.mid + 1;
    }
    return probe;
}
} // namespace

void SortedInsert(QStringList &rows, const QString &s)
{
    if (rows.isEmpty()) {
        rows << s;
        return;
    }
    const Probe probe = binarySearch(rows, s);
    if (probe.found)
        return;
    if (compareBytes(rows.at(probe.mid), s) > 0)
        rows.insert(probe.mid, s);
    else
        rows.insert(probe.mid + 1, s);
}

int SearchWithListSorted(const QStringList &rows, const QString &s)
{
    const Probe probe = binarySearch(rows, s);
    return probe.found ? probe.mid : -1;
}

int Search(const QStringList &rows, const QString &s)
{
    return int(rows.indexOf(s));
}

int CInt(const QString &text)
{
    // Like the text-to-number conversion: the leading number of the text,
    // 0 when it does not start with one.
    const QString t = text.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t.at(end) == QLatin1Char('-') || t.at(end) == QLatin1Char('+')))
        ++end;
    while (end < t.size() && (t.at(end).isDigit() || t.at(end) == QLatin1Char('.')))
        ++end;
    if (end < t.size() && (t.at(end) == QLatin1Char('e') || t.at(end) == QLatin1Char('E'))) {
        qsizetype e = end + 1;
        if (e < t.size() && (t.at(e) == QLatin1Char('-') || t.at(e) == QLatin1Char('+')))
            ++e;
        if (e < t.size() && t.at(e).isDigit()) {
            while (e < t.size() && t.at(e).isDigit())
                ++e;
            end = e;
        }
    }
    bool ok = false;
    const double value = t.left(end).toDouble(&ok);
    if (!ok || std::isnan(value))
        return 0;
    const double rounded = std::round(value);
    if (rounded >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(rounded);
}

} // namespace Globals
