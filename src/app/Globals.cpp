#include "app/Globals.h"

#include "platform/gui/SpeechSynthesizer.h"

#include <QComboBox>

#include <cmath>
#include <limits>

namespace Globals {

QColor colBlue;
QColor colGreen;

void setBaseColors()
{
    colBlue = QColor(0, 0, 255);
    colGreen = QColor(0, 180, 0);
}

void FindAllMatches(const platform::RegEx &expression, const QString &text, int startOffset,
                    QList<platform::RegExMatch> &matches)
{
    platform::findAllMatches(expression, text.toUtf8(), startOffset, matches);
}

int getVoiceIndex(const platform::SpeechSynthesizer *speech, const QString &voiceName)
{
    if (!speech)
        return 0;
    for (int i = 1; i <= speech->voiceCount(); ++i)
        if (speech->voiceName(i) == voiceName)
            return i;
    return 0;
}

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

Probe binarySearch(const QComboBox *popup, const QString &s)
{
    Probe probe;
    int lo = 0;
    int hi = popup->count() - 1;
    while (hi >= lo) {
        probe.mid = (lo + hi) / 2;
        const int c = compareBytes(popup->itemText(probe.mid), s);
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

void SortedInsert(QComboBox *popup, const QString &s)
{
    if (popup->count() == 0) {
        popup->addItem(s);
        return;
    }
    const Probe probe = binarySearch(popup, s);
    if (probe.found)
        return;
    if (compareBytes(popup->itemText(probe.mid), s) > 0)
        popup->insertItem(probe.mid, s);
    else
        popup->insertItem(probe.mid + 1, s);
}

int SearchWithListSorted(const QComboBox *popup, const QString &s)
{
    const Probe probe = binarySearch(popup, s);
    return probe.found ? probe.mid : -1;
}

int Search(const QComboBox *popup, const QString &s)
{
    for (int i = 0; i < popup->count(); ++i)
        if (popup->itemText(i) == s)
            return i;
    return -1;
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
