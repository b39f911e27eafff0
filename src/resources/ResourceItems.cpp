/*
 * Loads numbered pictures, texts and cursors from the data directory, caching pictures and texts
 * in one mutex-guarded Store. pictureItem and textItem serve an item from the cache or read its
 * file, counting each read for pictureLoadCount and textLoadCount, and releaseResourceItems
 * empties all four maps. A picture's SVG is rendered at twice its size, with PNG as the fallback
 * when no SVG exists. The macros at the end turn each named item into an accessor of its number.
 */
#include "resources/ResourceItems.h"

#include "platform/core/DataDirectory.h"
#include "platform/core/RegularFile.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <map>
#include <mutex>
#include <optional>

namespace ResourceItems {

namespace {

// Pictures are rendered at twice their logical size, and the device pixel ratio makes them lay out
// at the logical size.
constexpr qreal kPixelRatio = 2.0;

struct Store {
    std::mutex mutex;
    std::map<int, Picture> pictures;
    std::map<int, QString> texts;      // presence means "loaded"
    // The load counts are kept apart from the caches, so a picture read that fails still counts.
    std::map<int, int> pictureLoads;
    std::map<int, int> textLoads;
};

Store &store()
{
    static Store s;
    return s;
}

// The largest picture or cursor file read (the shipped ones take a few
// kilobytes), and the largest text item (some hundred bytes).
constexpr qint64 kMaxPictureBytes = 16 * 1024 * 1024;
constexpr qint64 kMaxTextBytes = 1024 * 1024;

QImage renderSvg(const QString &path, qreal pixelRatio)
{
    // When regularFileContents gives no contents, the result is a null image.
    const std::optional<QByteArray> bytes = platform::regularFileContents(path, kMaxPictureBytes);
    if (!bytes)
        return {};
    QSvgRenderer renderer(*bytes);
    if (!renderer.isValid())
        return {};
    // An SVG whose default size is empty, for instance of zero width, gives a null image rather
    // than an empty drawing.
    const QSize logical = renderer.defaultSize();
    if (logical.isEmpty())
        return {};
    // Example: a 16×16 SVG at ratio 2 becomes a 32×32 image that lays out as 16×16.
    QImage image(logical * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    image.setDevicePixelRatio(pixelRatio);
    return image;
}

QImage readPicture(int number)
{
    const QString base = platform::dataDirectory() + QStringLiteral("/pictures/") + QString::number(number);
    // An SVG takes precedence over a PNG of the same number. If the SVG exists but fails to
    // render, no PNG is tried.
    if (QFileInfo::exists(base + QStringLiteral(".svg")))
        return renderSvg(base + QStringLiteral(".svg"), kPixelRatio);
    const std::optional<QByteArray> png =
        platform::regularFileContents(base + QStringLiteral(".png"), kMaxPictureBytes);
    return png ? QImage::fromData(*png) : QImage();
}

QString readText(int number)
{
    const std::optional<QByteArray> bytes = platform::regularFileContents(
        platform::dataDirectory() + QStringLiteral("/texts/") + QString::number(number) + QStringLiteral(".txt"),
        kMaxTextBytes);
    // The text is decoded as UTF-8; when regularFileContents gives no contents, the result is the
    // empty text.
    return bytes ? QString::fromUtf8(*bytes) : QString();
}

} // namespace

Picture pictureItem(int number)
{
    Store &s = store();
    std::lock_guard lock(s.mutex);
    // The whole read runs under the lock, so concurrent first calls for a picture that loads read
    // its file only once.
    if (const auto it = s.pictures.find(number); it != s.pictures.end())
        return it->second;
    // The load is counted before the read, so failed reads count too.
    ++s.pictureLoads[number];
    QImage image = readPicture(number);
    if (image.isNull()) {
        // Nothing is kept: the next call asks again.
        return std::make_shared<QImage>();
    }
    auto picture = std::make_shared<QImage>(std::move(image));
    // Later calls return this same shared image until releaseResourceItems.
    s.pictures.emplace(number, picture);
    return picture;
}

QString textItem(int number)
{
    Store &s = store();
    std::lock_guard lock(s.mutex);
    if (const auto it = s.texts.find(number); it != s.texts.end())
        return it->second;
    ++s.textLoads[number];
    // An empty or missing text is a loaded value too: it is not asked again.
    return s.texts.emplace(number, readText(number)).first->second;
}

int pictureLoadCount(int number)
{
    Store &s = store();
    std::lock_guard lock(s.mutex);
    const auto it = s.pictureLoads.find(number);
    return it == s.pictureLoads.end() ? 0 : it->second;
}

int textLoadCount(int number)
{
    Store &s = store();
    std::lock_guard lock(s.mutex);
    const auto it = s.textLoads.find(number);
    return it == s.textLoads.end() ? 0 : it->second;
}

QImage maskedCopy(const Picture &picture, const Picture &mask)
{
    if (!picture || picture->isNull())
        return {};
    // Working on a copy leaves the shared cached picture untouched.
    QImage copy = picture->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (mask && !mask->isNull()) {
        QPainter painter(&copy);
        // DestinationIn keeps the picture's pixels where the mask is drawn, with their alpha
        // scaled by the mask's alpha.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        // The mask is drawn from the top-left corner at its logical size, so its pixel ratio fixes
        // the area it covers: a 32×32 mask at ratio 2 covers 16×16 units.
        painter.drawImage(QRect(QPoint(0, 0), mask->size() / mask->devicePixelRatio()), *mask);
    }
    return copy;
}

void releaseResourceItems()
{
    Store &s = store();
    std::lock_guard lock(s.mutex);
    // Shared pointers handed out earlier stay valid; only the cache lets go of them.
    s.pictures.clear();
    s.texts.clear();
    s.pictureLoads.clear();
    s.textLoads.clear();
}

QCursor getCursor(int number, QPoint hotSpot, Qt::CursorShape fallback)
{
    // The window system takes a cursor's picture pixel for pixel and its hot
    // spot as given, whatever the picture's pixel ratio: drawn at twice its
    // size, a cursor would show twice as large with its click point off the
    // drawing's tip. Cursors are drawn at their own size.
    const QImage image = renderSvg(platform::dataDirectory() + QStringLiteral("/cursors/")
                                   + QString::number(number) + QStringLiteral(".svg"), 1.0);
    // The fallback shape is used when the SVG is missing or does not render, and also when no GUI
    // application exists to make a QPixmap.
    if (image.isNull() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QCursor(fallback);
    return QCursor(QPixmap::fromImage(image), hotSpot.x(), hotSpot.y());
}

QCursor pointingHandCursor()
{
    // The fingertip of our drawing is at (6, 1).
    return getCursor(3001, QPoint(6, 1), Qt::PointingHandCursor);
}

// Each DICT_PICTURE line defines a function, named by its first argument, that returns pictureItem
// of its number; DICT_TEXT does the same with textItem.
#define DICT_PICTURE(name, number) \
    Picture name() { return pictureItem(number); }
#define DICT_TEXT(name, number) \
    QString name() { return textItem(number); }

// Picture and text numbers are separate: picture 173 and text 173 are different files, one in
// pictures/ and one in texts/.
DICT_PICTURE(UpdatePrefMask, 173)
DICT_PICTURE(UpdatePrefIcon, 174)
DICT_PICTURE(UpdateIcon2, 175)
DICT_PICTURE(AppIconMask, 176)
DICT_PICTURE(UpdateIcon1, 177)
DICT_PICTURE(PrefsGeneralIcon, 190)
DICT_PICTURE(PrefsGeneralMask, 191)
DICT_PICTURE(icon_miniwindow_mask, 194)
DICT_PICTURE(icon_iconize_mask, 195)
DICT_PICTURE(icon_find_clipboard_mask, 196)
DICT_PICTURE(icon_iconize, 197)
DICT_PICTURE(icon_miniwindow, 198)
DICT_PICTURE(icon_find_clipboard, 199)
DICT_PICTURE(Icona_Tedesco, 205)
DICT_PICTURE(Icona_Spagnolo, 206)
DICT_PICTURE(Icona_Italiano, 207)
DICT_PICTURE(SplashScreen_ita, 208)
DICT_PICTURE(SplashScreen_deu, 209)
DICT_PICTURE(SplashScreen_esp, 210)
DICT_PICTURE(Icona_Giapponese, 211)
DICT_PICTURE(back_available, 213)
DICT_PICTURE(back_unavailable, 214)
DICT_PICTURE(back_forwardmask, 215)
DICT_PICTURE(forward_available, 216)
DICT_PICTURE(forward_unavailable, 218)
DICT_PICTURE(SplashScreen_jap, 224)
DICT_PICTURE(SpeakerMask, 229)
DICT_PICTURE(SpeakerPict, 230)

DICT_TEXT(AbbreviationsLabel, 168)
DICT_TEXT(EGaE, 169) DICT_TEXT(EGbE, 170) DICT_TEXT(EGdE, 171) DICT_TEXT(EGeE, 172)
DICT_TEXT(EGgE, 173) DICT_TEXT(EGhE, 174) DICT_TEXT(EGlE, 175) DICT_TEXT(EGmE, 176)
DICT_TEXT(ESaE, 185) DICT_TEXT(ESbE, 186) DICT_TEXT(EScE, 187) DICT_TEXT(ESdE, 188)
DICT_TEXT(ESeE, 189) DICT_TEXT(ESfE, 190) DICT_TEXT(ESgE, 191) DICT_TEXT(EShE, 192)
DICT_TEXT(ESiE, 193) DICT_TEXT(ESlE, 194) DICT_TEXT(ESmE, 195) DICT_TEXT(ESnE, 196)
DICT_TEXT(EIaE, 197) DICT_TEXT(EIbE, 198) DICT_TEXT(EIcE, 199) DICT_TEXT(EIdE, 200)
DICT_TEXT(EIeE, 201) DICT_TEXT(EIfE, 202) DICT_TEXT(EIgE, 203) DICT_TEXT(EIhE, 204)
DICT_TEXT(EIiE, 205) DICT_TEXT(EIlE, 206) DICT_TEXT(EImE, 207) DICT_TEXT(EInE, 208)
DICT_TEXT(EIaI, 209) DICT_TEXT(EIbI, 210) DICT_TEXT(EIcI, 211) DICT_TEXT(EIdI, 212)
DICT_TEXT(EIeI, 213) DICT_TEXT(EIfI, 214) DICT_TEXT(EIgI, 215) DICT_TEXT(EIhI, 216)
DICT_TEXT(EIiI, 217) DICT_TEXT(EIlI, 218) DICT_TEXT(EImI, 219) DICT_TEXT(EInI, 220)

#undef DICT_PICTURE
#undef DICT_TEXT

} // namespace ResourceItems
