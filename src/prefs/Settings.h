#pragma once

#include "prefs/PrefDate.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TarvexPrefs;

// The settings that the windows read and write, typed, over the one
// preferences store of the run. Every change goes to the store in memory
// and is announced through changed(key), so that a window may follow a
// change made in another (the voice and rate chosen in the preferences
// window reach the main window at once; the results font and size only
// with its next lookup, which reads them). The store reaches its file when
// the application writes it.
//
// Until a store is attached the getters answer the store's answers for a
// missing key (0, false, the empty text or list) and the setters change
// nothing.
class Settings : public QObject {
    Q_OBJECT
public:
    // The windows whose frames are kept. Each stores its place under its
    // own keys; the main window and the unfound-words window keep their
    // size too.
    enum class Frame { MainWindow, MiniWindow, NewEntry, NewEntryExample, UnfoundWords };

    // The available areas of the screens, the main screen first.
    using ScreenAreas = std::function<QList<QRect>()>;
    // Those of the running application's screens.
    static QList<QRect> screenAreas();

    // Without `areas` the screens of the running application are asked.
    explicit Settings(ScreenAreas areas = {}, QObject *parent = nullptr);

    void attach(TarvexPrefs *store);
    TarvexPrefs *store() const { return store_; }

    // The results text: font name and size in pixels. A font stored as
    // another kind than text (an older file's Integer) counts as missing,
    // and so does a size outside what a screen can show (0, the view's own
    // size): text that large takes minutes to lay out.
    static constexpr int kSmallestResultsSize = 6;
    static constexpr int kLargestResultsSize = 288;
    QString resultsFont() const;
    void setResultsFont(const QString &name);
    int resultsSize() const;
    void setResultsSize(int pixels);

    // The main window's kind of search (row of its popup) and links panel.
    int kindOfSearch() const;
    void setKindOfSearch(int row);
    bool showLinks() const;
    void setShowLinks(bool open);

    // The speech voice (numbered from 1) and rate in words per minute. The
    // first run stores the rate as a Double, the preferences window as an
    // Integer; both read back as a Double.
    int voiceIndex() const;
    void setVoiceIndex(int voice);
    double voiceRate() const;
    void setVoiceRate(double rate);
    void setVoiceRate(int rate);

    // Update checking: automatic checks on or off and the last check
    // (never, a count of 0, when it is missing or not a date).
    bool autoCheckForUpdates() const;
    void setAutoCheckForUpdates(bool on);
    PrefDate lastUpdateCheck() const;
    void setLastUpdateCheck(PrefDate date);

    // The preferences window's last page.
    int lastPanel() const;
    void setLastPanel(int page);

    // The books chosen for lookups (record ids; empty means every book) and
    // the stored unfound words.
    QList<qint32> selectedBooks() const;
    void setSelectedBooks(const QList<qint32> &ids);
    QStringList unfoundWords() const;
    void setUnfoundWords(const QStringList &words);

    // The host of the web or the image search, when the user set one.
    QString searchHost(bool images) const;

    // The stored frame of a window, to be used instead of its default
    // place: only when a frame was stored (the main window's height is
    // above 0; every other window's top is stored, as an Integer, whatever
    // its value), and only when the frame lies on a screen's available
    // area; a frame larger than that area is fitted into it. `current`
    // gives the size of a window that keeps only its place. nullopt: the
    // window takes its default place.
    std::optional<QRect> windowFrame(Frame id, const QRect &current) const;
    void setWindowFrame(Frame id, const QRect &frame);

    // The frame rule on given areas: nullopt when the frame shows less than
    // a grip of itself on every area, else the frame fitted into the area
    // that shows most of it.
    static std::optional<QRect> placeOnAreas(const QRect &frame, const QList<QRect> &areas);
    // The area that shows most of the frame, among those that show at
    // least a grip of it; nullopt when none does.
    static std::optional<QRect> areaShowingMost(const QRect &frame, const QList<QRect> &areas);

signals:
    // A setting changed; the key is its preferences key.
    void changed(const QString &key);

private:
    int intValue(const char *key) const;
    bool holdsInteger(const char *key) const;
    // Stores the value (qint32, bool or double) and announces the change,
    // unless the key holds that very value of that kind already.
    template <class T>
    void setIfChanged(const char *key, T value);

    ScreenAreas areas_;
    TarvexPrefs *store_ = nullptr;
};
