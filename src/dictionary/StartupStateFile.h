#pragma once

#include "dictionary/ResultMap.h"
#include "platform/core/AtomicFile.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The start-up state file: the last results view of the main window kept
// across runs (the two counts of the status label, the text of the results
// view with its style table in Base64, the result map and the query). The
// class works on plain data only, no widgets: the main window hands it what
// it shows and applies what it reads (see the container format in
// StartupStateFile.cpp, beside the reader).
class StartupStateFile {
public:
    // The results view as the file keeps it.
    struct View {
        QString text;   // the results view's text (UTF-8 in the file)
        QString style;  // the style table in Base64, exactly as the history keeps it
        ResultMap map;  // the result map; its last item is the query
        QString query;  // the last item of the map ("ParolaRicercata")
    };

    // What the window writes: the counts and the view on display. `view` is
    // empty when the results view holds no text.
    struct State {
        qint32 foundDisplayed = 0;
        qint32 foundReally = 0;
        bool hasFound = true;  // false when a read file has no "Found" entry
        std::optional<View> view;
    };

    // What a read gives back.
    enum class Source {
        UserFile,     // the user's file was read
        DefaultCopy,  // there was no user file; the default copy was read
        Damaged,      // the file was not one of ours, or damaged or truncated
        Missing,      // neither the user's file nor the default copy exists
    };
    struct Loaded {
        Source source = Source::Missing;
        // The counts for setFound; (0, 0) after any failure.
        qint32 foundDisplayed = 0;
        qint32 foundReally = 0;
        // The view to show and to record as a history entry; empty when the
        // file holds none or could not be read.
        std::optional<View> view;
    };

    // The name of the file in the per-user data folder and beside the
    // dictionary database (the default copy).
    static QString fileName();

    // The whole file's bytes for a state, and the state of a file's bytes.
    // decode never throws and checks every length and limit below; it gives
    // nullopt for bytes that are not a state file of this version.
    static QByteArray encode(const State &state);
    static std::optional<State> decode(const QByteArray &bytes);

    // Writes the file through a temporary file in the same folder, flushed,
    // synced and renamed over the old one: a failure (a full disk included)
    // leaves the previous file whole. A link at the path is replaced, not
    // written through. Returns false on any failure, and what went wrong
    // (English) in `error` when one is given. The user's own file is
    // written with FileAccess::Private; the default copy that the tools
    // make is for every user.
    static bool write(const QString &path, const State &state, QString *error = nullptr,
                      platform::FileAccess access = platform::FileAccess::Kept);

    // The start-up read: the user's file when it exists, else the default
    // copy. A damaged or foreign user file gives counts (0, 0) and no view;
    // a default copy gives `defaultCounts`, the edition's counts, whatever
    // counts it holds, and its own only when the edition has none.
    static Loaded load(const QString &userPath, const QString &defaultPath,
                       std::optional<std::pair<int, int>> defaultCounts = std::nullopt);

    // The edition's counts of the status label for the default copy, by the
    // first two letters of the edition code; none for other editions.
    static std::optional<std::pair<int, int>> editionDefaultCounts(const QString &editionCode);

    // Builds the view for the writer from what the window shows.
    static View viewOf(const QString &text, const QString &style, const ResultMap &map);

    // What one results view of at most 120 entries can hold, with room to
    // spare: a file beyond any of these is damaged. A dictionary entry
    // takes a few hundred bytes of text, a long one some kilobytes.
    static constexpr qint64 kMaxTextBytes = 1024 * 1024;
    static constexpr qint64 kMaxStyleBytes = 1024 * 1024;
    static constexpr qint64 kMaxMapBytes = 1024 * 1024;
    static constexpr qint64 kMaxMapItems = 4 * 120 + 1;
    // The longest run of the view's text with no place to break a line:
    // far above any word of the dictionaries.
    static constexpr qsizetype kMaxUnbreakableRun = 4096;
    // A found count beyond the entries of any edition.
    static constexpr qint32 kMaxFoundCount = 10'000'000;
    // A file larger than this is not read.
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;
};
