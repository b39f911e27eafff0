#include "prefs/Settings.h"

#include "prefs/PrefKeys.h"
#include "prefs/TarvexPrefs.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <limits>

namespace {

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// The keys of a window's frame; a window that keeps only its place has no
// width and height keys.
struct FrameKeys {
    const char *left;
    const char *top;
    const char *width;
    const char *height;
};

FrameKeys frameKeys(Settings::Frame id)
{
    using namespace PrefKeys;
    switch (id) {
    case Settings::Frame::MainWindow:
        return {kWINleft, kWINtop, kWINwidth, kWINheight};
    case Settings::Frame::MiniWindow:
        return {kICONleft, kICONtop, nullptr, nullptr};
    case Settings::Frame::NewEntry:
        return {kNewEntryLEFT, kNewEntryTOP, nullptr, nullptr};
    case Settings::Frame::NewEntryExample:
        return {kNewEntryExampleLEFT, kNewEntryExampleTOP, nullptr, nullptr};
    case Settings::Frame::UnfoundWords:
        return {kUnfoundedWordsLEFT, kUnfoundedWordsTOP, kUnfoundedWordsWIDTH, kUnfoundedWordsHEIGHT};
    }
    return {};
}

// The frame at that place and size, its size cut so that its far edges
// stay within the coordinates a rectangle can hold (QRect adds place and
// size before it takes 1 away): a damaged file may store a place or size
// near the largest number, and such a frame must not wrap around to the
// other end and seem to lie on a screen. None when the place leaves no
// pixel for a frame.
std::optional<QRect> frameWithinCoordinates(int left, int top, int width, int height)
{
    constexpr int kLargest = std::numeric_limits<int>::max();
    if (left == kLargest || top == kLargest)
        return std::nullopt;
    const auto cut = [](int start, int size) {
        const qint64 lowest = qint64(std::numeric_limits<int>::min()) - start + 1;
        const qint64 highest = qint64(kLargest) - start;
        return static_cast<int>(std::clamp<qint64>(size, lowest, highest));
    };
    return QRect(left, top, cut(left, width), cut(top, height));
}

// A frame shows on an area when at least this much of it does: enough to
// take hold of it.
constexpr int kGripWidth = 50;
constexpr int kGripHeight = 30;

} // namespace

Settings::Settings(ScreenAreas areas, QObject *parent)
    : QObject(parent), areas_(areas ? std::move(areas) : ScreenAreas(&Settings::screenAreas))
{
}

QList<QRect> Settings::screenAreas()
{
    QList<QRect> areas;
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        areas << primary->availableGeometry();
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen != primary)
            areas << screen->availableGeometry();
    return areas;
}

void Settings::attach(TarvexPrefs *store)
{
    store_ = store;
}

int Settings::intValue(const char *name) const
{
    return store_ ? store_->getIntValue(key(name)) : 0;
}

bool Settings::holdsInteger(const char *name) const
{
    const auto stored = store_ ? store_->getVariantValue(key(name)) : std::nullopt;
    return stored && std::holds_alternative<qint32>(*stored);
}

template <class T>
void Settings::setIfChanged(const char *name, T value)
{
    if (!store_)
        return;
    const auto stored = store_->getVariantValue(key(name));
    if (stored && std::holds_alternative<T>(*stored) && std::get<T>(*stored) == value)
        return;
    store_->setValue(key(name), value);
    emit changed(key(name));
}

QString Settings::resultsFont() const
{
    if (!store_)
        return {};
    const auto stored = store_->getVariantValue(key(PrefKeys::kMainWDTextFont));
    if (stored && std::holds_alternative<QString>(*stored))
        return std::get<QString>(*stored);
    return {};
}

void Settings::setResultsFont(const QString &name)
{
    if (!store_ || name == resultsFont())
        return;
    if (store_->setValue(key(PrefKeys::kMainWDTextFont), name))
        emit changed(key(PrefKeys::kMainWDTextFont));
}

int Settings::resultsSize() const
{
    const int size = intValue(PrefKeys::kMainWDTextSize);
    return size >= kSmallestResultsSize && size <= kLargestResultsSize ? size : 0;
}

void Settings::setResultsSize(int pixels)
{
    setIfChanged(PrefKeys::kMainWDTextSize, pixels);
}

int Settings::kindOfSearch() const
{
    return intValue(PrefKeys::kWINkindOfSearch);
}

void Settings::setKindOfSearch(int row)
{
    setIfChanged(PrefKeys::kWINkindOfSearch, row);
}

bool Settings::showLinks() const
{
    return store_ && store_->getBoolValue(key(PrefKeys::kWINshowAbbr));
}

void Settings::setShowLinks(bool open)
{
    setIfChanged(PrefKeys::kWINshowAbbr, open);
}

int Settings::voiceIndex() const
{
    return intValue(PrefKeys::kVOICEindex);
}

void Settings::setVoiceIndex(int voice)
{
    setIfChanged(PrefKeys::kVOICEindex, voice);
}

double Settings::voiceRate() const
{
    return store_ ? store_->getDblValue(key(PrefKeys::kVOICErate)) : 0.0;
}

void Settings::setVoiceRate(double rate)
{
    setIfChanged(PrefKeys::kVOICErate, rate);
}

void Settings::setVoiceRate(int rate)
{
    setIfChanged(PrefKeys::kVOICErate, rate);
}

bool Settings::autoCheckForUpdates() const
{
    return store_ && store_->getBoolValue(key(PrefKeys::kAutoCheckForUpdates));
}

void Settings::setAutoCheckForUpdates(bool on)
{
    setIfChanged(PrefKeys::kAutoCheckForUpdates, on);
}

PrefDate Settings::lastUpdateCheck() const
{
    // A missing date, or a value of another kind, counts as never checked
    // (the store would answer with the current time, and the daily check
    // would wait for ever).
    const auto stored = store_ ? store_->getVariantValue(key(PrefKeys::kLastUpdateCheck)) : std::nullopt;
    if (!stored || !std::holds_alternative<PrefDate>(*stored))
        return PrefDate();
    return std::get<PrefDate>(*stored);
}

void Settings::setLastUpdateCheck(PrefDate date)
{
    if (!store_)
        return;
    store_->setValue(key(PrefKeys::kLastUpdateCheck), date);
    emit changed(key(PrefKeys::kLastUpdateCheck));
}

int Settings::lastPanel() const
{
    return intValue(PrefKeys::kLastPanel);
}

void Settings::setLastPanel(int page)
{
    setIfChanged(PrefKeys::kLastPanel, page);
}

QList<qint32> Settings::selectedBooks() const
{
    if (!store_)
        return {};
    const auto list = store_->getIntArrValue(key(PrefKeys::kSelectedDictionaries));
    return list ? list->arr : QList<qint32>();
}

void Settings::setSelectedBooks(const QList<qint32> &ids)
{
    if (!store_ || ids == selectedBooks())
        return;
    store_->setValue(key(PrefKeys::kSelectedDictionaries), std::make_shared<PrefsIntArray>(ids));
    emit changed(key(PrefKeys::kSelectedDictionaries));
}

QStringList Settings::unfoundWords() const
{
    if (!store_)
        return {};
    const auto list = store_->getStringArrValue(key(PrefKeys::kUnfoundedWords));
    return list ? list->arr : QStringList();
}

void Settings::setUnfoundWords(const QStringList &words)
{
    if (!store_ || words == unfoundWords())
        return;
    auto list = std::make_shared<PrefStringArray>();
    list->arr = words;
    store_->setValue(key(PrefKeys::kUnfoundedWords), list);
    emit changed(key(PrefKeys::kUnfoundedWords));
}

QString Settings::searchHost(bool images) const
{
    if (!store_)
        return {};
    return store_->getStrValue(images ? QStringLiteral("ImageSearchHost") : QStringLiteral("WebSearchHost"))
        .trimmed();
}

std::optional<QRect> Settings::windowFrame(Frame id, const QRect &current) const
{
    const FrameKeys k = frameKeys(id);
    // The main window tells a stored frame by its height above 0. The other
    // windows tell it by a stored top, whatever its value: a window closed
    // at the top of a screen (top 0), or on a screen above the main one,
    // comes back there; a window never closed has no top.
    if (id == Frame::MainWindow ? intValue(k.height) <= 0 : !holdsInteger(k.top))
        return std::nullopt;
    const int width = k.width ? intValue(k.width) : current.width();
    const int height = k.height ? intValue(k.height) : current.height();
    const std::optional<QRect> frame = frameWithinCoordinates(intValue(k.left), intValue(k.top), width, height);
    return frame ? placeOnAreas(*frame, areas_()) : std::nullopt;
}

void Settings::setWindowFrame(Frame id, const QRect &frame)
{
    const FrameKeys k = frameKeys(id);
    // The order in which the windows have always stored them.
    if (k.width) {
        setIfChanged(k.height, frame.height());
        setIfChanged(k.width, frame.width());
    }
    setIfChanged(k.left, frame.left());
    setIfChanged(k.top, frame.top());
}

std::optional<QRect> Settings::areaShowingMost(const QRect &frame, const QList<QRect> &areas)
{
    std::optional<QRect> best;
    qint64 bestSeen = 0;
    // A window not laid out yet has no size: its corner decides.
    const QRect probe(frame.topLeft(), frame.size().expandedTo(QSize(1, 1)));
    for (const QRect &area : areas) {
        const QRect seen = area.intersected(probe);
        if (seen.width() < std::min(kGripWidth, probe.width()) || seen.height() < std::min(kGripHeight, probe.height()))
            continue;
        const qint64 size = qint64(seen.width()) * seen.height();
        if (size > bestSeen) {
            best = area;
            bestSeen = size;
        }
    }
    return best;
}

std::optional<QRect> Settings::placeOnAreas(const QRect &frame, const QList<QRect> &areas)
{
    const std::optional<QRect> best = areaShowingMost(frame, areas);
    if (!best)
        return std::nullopt;
    QRect placed = frame;
    placed.setWidth(std::min(frame.width(), best->width()));
    placed.setHeight(std::min(frame.height(), best->height()));
    placed.moveLeft(std::clamp(placed.left(), best->left(), best->right() + 1 - placed.width()));
    placed.moveTop(std::clamp(placed.top(), best->top(), best->bottom() + 1 - placed.height()));
    // A frame that fits shows where it was stored, even partly off the area.
    if (frame.width() <= best->width() && frame.height() <= best->height())
        return frame;
    return placed;
}
