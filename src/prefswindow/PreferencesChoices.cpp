/*
 * Helpers that turn stored settings into popup rows, slider values, tick marks and status lines
 * for the preferences window, and store the window's choices back through Settings. Font rows are
 * built with SortedInsert so that fontRow can binary-search them. Size rows are searched linearly
 * because their numeric order is not byte order ("10" sorts before "8").
 */
#include "prefswindow/PreferencesChoices.h"

#include "prefs/PrefKeys.h"
#include "prefs/Settings.h"
#include "prefswindow/PopupRows.h"
#include "resources/Locales.h"
#include "updatecheck/VersionCheckClass.h"

#include <QRegularExpression>
#include <QtMath>

#include <algorithm>

namespace preferences {

namespace {
constexpr int kRestoreButtonWidth = 190;
constexpr int kRestoreButtonWideWidth = 314;

// The tick marks keep this margin at both ends and divide the span between
// into this many steps.
constexpr int kTickMargin = 7;
constexpr int kTickSteps = 12;

// The family's own name, without the foundry that Qt adds in brackets.
QString familyName(const QString &listed)
{
    // Strips only a trailing bracketed part with no brackets inside, e.g. "Helvetica [Adobe]"
    // becomes "Helvetica"; families differing only in foundry then collapse into one row, since
    // SortedInsert skips duplicates.
    static const QRegularExpression foundry(QStringLiteral(" \\[[^][]*\\]$"));
    QString name = listed;
    return name.remove(foundry);
}
} // namespace

int openingPage(int lastPanel)
{
    // A stored panel outside General..Update falls back to General.
    return lastPanel >= General && lastPanel <= Update ? lastPanel : General;
}

int restoreButtonWidth(const QString &interfaceLanguage)
{
    return interfaceLanguage == QLatin1String("German") ? kRestoreButtonWideWidth : kRestoreButtonWidth;
}

QStringList fontRows(const QStringList &families)
{
    QStringList rows;
    for (const QString &family : families)
        Globals::SortedInsert(rows, familyName(family));
    return rows;
}

int fontRow(const QStringList &rows, const QString &storedFont)
{
    const int stored = Globals::SearchWithListSorted(rows, storedFont);
    if (stored != -1)
        return stored;
    // Falls back to the default font's row, which is itself -1 when that font is not among the
    // rows.
    return Globals::SearchWithListSorted(rows, QString::fromLatin1(PrefKeys::kDefaultFont));
}

const QStringList &sizeRows()
{
    static const QStringList rows{"8", "9", "10", "12", "13", "14", "16", "18", "24", "36"};
    return rows;
}

int sizeRow(int size)
{
    // -1 when the size is not one of the listed rows.
    return Globals::Search(sizeRows(), QString::number(size));
}

int sliderValue(double channelRate)
{
    // Rounds first, then clamps into the slider's range.
    return std::clamp(qRound(channelRate), kSlowestRate, kFastestRate);
}

QString trySentence(const QString &voiceName)
{
    return QStringLiteral("Hello, I'm ") + voiceName + QStringLiteral(", your english assistant");
}

QList<int> tickPositions(int width)
{
    // For width 200: (200 - 14) / 12 = 15.5, truncated to 15, giving 13 marks at 7, 22, ..., 187.
    // The max keeps the step at least 1, so the loop ends even for widths under 26.
    const int step = std::max(1, int(double(width - 2 * kTickMargin) / kTickSteps));
    QList<int> positions;
    for (int x = kTickMargin; x <= width - kTickMargin; x += step)
        positions << x;
    return positions;
}

// Voice, rate, font and size are stored only when chosen, and font and size only when non-empty or
// positive; the update check and page are always stored.
void store(Settings &settings, const Choices &choices)
{
    settings.setAutoCheckForUpdates(choices.autoCheck);
    if (choices.voice)
        settings.setVoiceIndex(*choices.voice);
    if (choices.rate)
        settings.setVoiceRate(*choices.rate);
    if (choices.font && !choices.font->isEmpty())
        settings.setResultsFont(*choices.font);
    if (choices.size && *choices.size > 0)
        settings.setResultsSize(*choices.size);
    settings.setLastPanel(choices.page);
}

QString statusLine(const PrefDate &lastCheck, const QLocale &locale)
{
    const QDateTime when = lastCheck.toDateTime().toLocalTime();
    // A date marked never, or one that does not convert to a valid time, shows the never-updated
    // text.
    if (lastCheck.isNever() || !when.isValid())
        return Locales::kPrefWDStatusTEXT() + Locales::kPrefWDNeverUpdatedTEXT();
    return Locales::kPrefWDStatusTEXT() + Locales::kPrefWDLastCheckTEXT() + QLatin1Char(' ')
        + locale.toString(when.time(), QLocale::ShortFormat) + QLatin1Char(' ')
        + Locales::kPrefWDLastCheckPrefixTEXT() + QLatin1Char(' ')
        + locale.toString(when.date(), QLocale::ShortFormat);
}

QString outcomeLine(int code)
{
    return Locales::kPrefWDStatusTEXT() + VersionCheckClass::errorText(code);
}

} // namespace preferences
