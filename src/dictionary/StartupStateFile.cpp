#include "dictionary/StartupStateFile.h"

#include "dictionary/Lookup.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/RegularFile.h"

#include <QFileInfo>
#include <QHash>
#include <QTextBoundaryFinder>

#include <array>

// The container format of the start-up state file, version 1. All numbers
// are big-endian; every length is checked against the bytes that remain.
//
//   offset  size  field
//   0       8     magic: 0x89 'D' 'I' 'C' 'S' 'T' '\r' '\n'
//   8       2     version (unsigned), 1
//   10      4     number of entries N (unsigned)
//   14      ...   N entries, each:
//                   2   name length L (unsigned, 1 to 255)
//                   L   name, UTF-8: a path in the container, "/" between
//                       folder and file ("Found", "MainFLD/text")
//                   1   kind: 0 file, 1 folder
//                   4   data length D (unsigned; 0 for a folder)
//                   D   data
//   nothing may follow the last entry.
//
// Entries, each name at most once:
//   "Found"            file, 8 bytes: the shown count, then the count found
//                      when more were found than shown, else 0 (two signed
//                      32-bit numbers, neither negative)
//   "MainFLD"          folder, present only when the results view held text
//   "MainFLD/text"     file, the results view's text in UTF-8, no terminator
//   "MainFLD/style"    file, the style table in Base64 text (lines of 76),
//                      kept unchanged from the lookup history
//   "MainFLD/stylecP"  file, the result map's items in order: an unsigned
//                      32-bit count, then each item as an unsigned 32-bit
//                      length and that many UTF-8 bytes. The items are 4n + 1
//                      for n entries: headword, translation, search keys and
//                      book name of each entry, then the query; since every
//                      item has its own length, an item holding a line break
//                      shifts nothing.
// Entries with other names are passed over; an entry inside MainFLD without
// the folder entry, a folder with data, a repeated name, an unknown kind, a
// "Found" of another size or with a negative count make the file damaged.
//
// The file brings back one results view, so it is held to what a view can
// be (the limits are in StartupStateFile.h): counts a lookup can give (at
// most 120 shown; a larger found count only beside 120 shown), at most
// 4 * 120 + 1 map items, text, style and items within their sizes, and no
// run of text without a line-break opportunity longer than a word of the
// dictionary (the results view takes time that grows with the square of
// such a run). Anything beyond makes the file damaged.

namespace {

constexpr std::array<char, 8> kMagic = {'\x89', 'D', 'I', 'C', 'S', 'T', '\r', '\n'};
constexpr quint16 kVersion = 1;
constexpr quint8 kFile = 0;
constexpr quint8 kFolder = 1;

const QString kFound = QStringLiteral("Found");
const QString kMainFLD = QStringLiteral("MainFLD");
const QString kText = QStringLiteral("MainFLD/text");
const QString kStyle = QStringLiteral("MainFLD/style");
const QString kStylecP = QStringLiteral("MainFLD/stylecP");

void putU8(QByteArray &out, quint8 v)
{
    out.append(char(v));
}

void putU16(QByteArray &out, quint16 v)
{
    out.append(char((v >> 8) & 0xff));
    out.append(char(v & 0xff));
}

void putU32(QByteArray &out, quint32 v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((v >> shift) & 0xff));
}

void putEntry(QByteArray &out, const QString &name, quint8 kind, const QByteArray &data)
{
    const QByteArray n = name.toUtf8();
    putU16(out, quint16(n.size()));
    out.append(n);
    putU8(out, kind);
    putU32(out, quint32(data.size()));
    out.append(data);
}

// Reads numbers and byte runs, never past the end; any failure sticks.
class Reader {
public:
    explicit Reader(QByteArrayView bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ == bytes_.size(); }
    qsizetype remaining() const { return bytes_.size() - pos_; }

    QByteArrayView take(qsizetype n)
    {
        if (!ok_ || n < 0 || n > remaining()) {
            ok_ = false;
            return {};
        }
        const QByteArrayView part = bytes_.sliced(pos_, n);
        pos_ += n;
        return part;
    }
    quint32 number(int size)
    {
        const QByteArrayView b = take(size);
        quint32 v = 0;
        for (char c : b)
            v = (v << 8) | quint8(c);
        return v;
    }
    quint8 u8() { return quint8(number(1)); }
    quint16 u16() { return quint16(number(2)); }
    quint32 u32() { return number(4); }

private:
    QByteArrayView bytes_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

QByteArray encodeItems(const ResultMap &map)
{
    QByteArray out;
    putU32(out, quint32(map.count()));
    for (const ResultMap::Item &item : map.items()) {
        const QByteArray v = item.second.toUtf8();
        putU32(out, quint32(v.size()));
        out.append(v);
    }
    return out;
}

// The items of the map, keyed "W", "T", "K", "D" in turn; the last item is
// the query, keyed "ParolaRicercata" as the lookup keys it.
std::optional<ResultMap> decodeItems(QByteArrayView data)
{
    if (data.size() > StartupStateFile::kMaxMapBytes)
        return std::nullopt;
    Reader r(data);
    const quint32 count = r.u32();
    // Each item needs at least its 4-byte length.
    if (!r.ok() || count > quint32(r.remaining() / 4) || count > quint32(StartupStateFile::kMaxMapItems))
        return std::nullopt;
    static const std::array<QString, 4> keys = {QStringLiteral("W"), QStringLiteral("T"),
                                                QStringLiteral("K"), QStringLiteral("D")};
    ResultMap map;
    for (quint32 i = 0; i < count; ++i) {
        const quint32 length = r.u32();
        const QByteArrayView v = r.take(qsizetype(length));
        if (!r.ok())
            return std::nullopt;
        const QString key = i + 1 == count ? QStringLiteral("ParolaRicercata") : keys[i % 4];
        map.add(key, QString::fromUtf8(v));
    }
    if (!r.atEnd())
        return std::nullopt;
    return map;
}

QString queryOf(const ResultMap &map)
{
    return map.count() > 0 ? map.item(map.count()).second : QString();
}

// Whether the counts are ones a lookup gives: at most the display limit
// shown, and a found count only when more were found than the full view shows.
bool soundCounts(qint32 displayed, qint32 really)
{
    if (displayed < 0 || displayed > Lookup::kDisplayLimit || really < 0)
        return false;
    return really == 0 || (displayed == Lookup::kDisplayLimit && really > displayed
                           && really <= StartupStateFile::kMaxFoundCount);
}

// The longest run of the text in which no line may break.
qsizetype longestUnbreakableRun(const QString &text)
{
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    qsizetype longest = 0;
    qsizetype previous = 0;
    for (qsizetype at = lines.toNextBoundary(); at >= 0; at = lines.toNextBoundary()) {
        longest = std::max(longest, at - previous);
        previous = at;
    }
    return std::max(longest, text.size() - previous);
}

} // namespace

QString StartupStateFile::fileName()
{
    return QStringLiteral("Application Startup Settings Intel");
}

QByteArray StartupStateFile::encode(const State &state)
{
    QByteArray out;
    out.append(kMagic.data(), qsizetype(kMagic.size()));
    putU16(out, kVersion);
    putU32(out, state.view ? 5 : 1);

    QByteArray found;
    putU32(found, quint32(std::max<qint32>(0, state.foundDisplayed)));
    putU32(found, quint32(std::max<qint32>(0, state.foundReally)));
    putEntry(out, kFound, kFile, found);

    if (state.view) {
        putEntry(out, kMainFLD, kFolder, {});
        putEntry(out, kText, kFile, state.view->text.toUtf8());
        putEntry(out, kStyle, kFile, state.view->style.toUtf8());
        putEntry(out, kStylecP, kFile, encodeItems(state.view->map));
    }
    return out;
}

std::optional<StartupStateFile::State> StartupStateFile::decode(const QByteArray &bytes)
{
    Reader r(bytes);
    if (r.take(qsizetype(kMagic.size())) != QByteArrayView(kMagic.data(), qsizetype(kMagic.size())))
        return std::nullopt;
    if (r.u16() != kVersion)
        return std::nullopt;
    const quint32 count = r.u32();
    // The smallest entry takes 8 bytes (name length, one name byte, kind,
    // data length).
    if (!r.ok() || count > quint32(r.remaining() / 8))
        return std::nullopt;

    struct Entry {
        quint8 kind;
        QByteArrayView data;
    };
    QHash<QString, Entry> entries;
    for (quint32 i = 0; i < count; ++i) {
        const quint16 nameLength = r.u16();
        if (!r.ok() || nameLength == 0 || nameLength > 255)
            return std::nullopt;
        const QString name = QString::fromUtf8(r.take(nameLength));
        const quint8 kind = r.u8();
        const quint32 length = r.u32();
        const QByteArrayView data = r.take(qsizetype(length));
        if (!r.ok() || (kind != kFile && kind != kFolder) || (kind == kFolder && length != 0)
            || entries.contains(name))
            return std::nullopt;
        entries.insert(name, Entry{kind, data});
    }
    if (!r.ok() || !r.atEnd())
        return std::nullopt;

    State state;
    state.hasFound = false;
    if (auto it = entries.constFind(kFound); it != entries.constEnd()) {
        if (it->kind != kFile || it->data.size() != 8)
            return std::nullopt;
        Reader f(it->data);
        state.foundDisplayed = qint32(f.u32());
        state.foundReally = qint32(f.u32());
        if (!soundCounts(state.foundDisplayed, state.foundReally))
            return std::nullopt;
        state.hasFound = true;
    }

    const auto folder = entries.constFind(kMainFLD);
    const bool hasFolder = folder != entries.constEnd();
    for (const QString &name : {kText, kStyle, kStylecP}) {
        const auto it = entries.constFind(name);
        if (it == entries.constEnd())
            continue;
        if (!hasFolder || it->kind != kFile)
            return std::nullopt;
    }
    if (hasFolder) {
        if (folder->kind != kFolder)
            return std::nullopt;
        const auto text = entries.constFind(kText);
        const auto style = entries.constFind(kStyle);
        const auto items = entries.constFind(kStylecP);
        // A folder missing one of its files loads no view; the counts stand.
        if (text != entries.constEnd() && style != entries.constEnd() && items != entries.constEnd()) {
            if (text->data.size() > kMaxTextBytes || style->data.size() > kMaxStyleBytes)
                return std::nullopt;
            std::optional<ResultMap> map = decodeItems(items->data);
            if (!map)
                return std::nullopt;
            View view;
            view.text = QString::fromUtf8(text->data);
            if (longestUnbreakableRun(view.text) > kMaxUnbreakableRun)
                return std::nullopt;
            view.style = QString::fromUtf8(style->data);
            view.query = queryOf(*map);
            view.map = std::move(*map);
            state.view = std::move(view);
        }
    }
    return state;
}

bool StartupStateFile::write(const QString &path, const State &state, QString *error, platform::FileAccess access)
{
    const QString failure = platform::writeFileAtomically(path, encode(state), access);
    if (error)
        *error = failure;
    return failure.isEmpty();
}

StartupStateFile::Loaded StartupStateFile::load(const QString &userPath, const QString &defaultPath,
                                                std::optional<std::pair<int, int>> defaultCounts)
{
    Loaded loaded;
    const QFileInfo user(userPath);
    if (!userPath.isEmpty() && user.exists()) {
        const std::optional<QByteArray> bytes = platform::regularFileContents(userPath, kMaxFileBytes);
        const std::optional<State> state = bytes ? decode(*bytes) : std::nullopt;
        if (!state) {
            loaded.source = Source::Damaged;
            return loaded;
        }
        loaded.source = Source::UserFile;
        loaded.foundDisplayed = state->foundDisplayed;
        loaded.foundReally = state->foundReally;
        loaded.view = state->view;
        return loaded;
    }

    // No user file yet: the default copy, made by this writer.
    const std::optional<QByteArray> bytes =
        defaultPath.isEmpty() ? std::nullopt : platform::regularFileContents(defaultPath, kMaxFileBytes);
    if (!bytes) {
        loaded.source = Source::Missing;
        return loaded;
    }
    const std::optional<State> state = decode(*bytes);
    if (!state || !state->view) {
        loaded.source = Source::Damaged;
        return loaded;
    }
    loaded.source = Source::DefaultCopy;
    // The edition's own count, not the copy's "Found" entry; that is read
    // only for an edition without a count of its own (Japanese-English),
    // whose label would otherwise keep its "%f".
    if (defaultCounts) {
        loaded.foundDisplayed = defaultCounts->first;
        loaded.foundReally = defaultCounts->second;
    } else if (state->hasFound) {
        loaded.foundDisplayed = state->foundDisplayed;
        loaded.foundReally = state->foundReally;
    }
    loaded.view = state->view;
    return loaded;
}

std::optional<std::pair<int, int>> StartupStateFile::editionDefaultCounts(const QString &editionCode)
{
    const QString pair = editionCode.left(2).toLower();
    if (pair == QLatin1String("eg") || pair == QLatin1String("es"))
        return std::pair{6, 0};
    if (pair == QLatin1String("ei"))
        return std::pair{8, 0};
    return std::nullopt;
}

StartupStateFile::View StartupStateFile::viewOf(const QString &text, const QString &style,
                                                const ResultMap &map)
{
    View view;
    view.text = text;
    view.style = style;
    view.map = map;
    view.query = queryOf(map);
    return view;
}
