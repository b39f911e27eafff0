#include "resources/Contrast.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace Contrast {

namespace {

double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) + 0.0722 * channel(rgb.blue());
}

double ratio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool isDarkPage(const QColor &page)
{
    return ratio(Qt::white, page) > ratio(Qt::black, page);
}

QColor raised(const QColor &colour, const QColor &page, double wanted)
{
    const QColor rgb = colour.toRgb();
    const double pageLuminance = luminance(page);
    const auto standsOut = [&](const QColor &c) {
        const double l = luminance(c);
        return l > pageLuminance && (l + 0.05) / (pageLuminance + 0.05) >= wanted;
    };
    if (!isDarkPage(page) || standsOut(rgb))
        return colour;
    // Lightness grows the luminance steadily at a fixed hue and saturation:
    // halve the interval between a lightness too low and one that will do
    // (white stands at more than wanted on any dark page).
    const QColor hsl = rgb.toHsl();
    const float hue = std::max(hsl.hslHueF(), 0.0f);   // a grey's is -1
    const auto at = [&](double lightness) {
        return QColor::fromHslF(hue, hsl.hslSaturationF(), float(lightness)).toRgb();
    };
    double low = hsl.lightnessF();
    double high = 1.0;
    for (int step = 0; step < 16; ++step) {
        const double middle = (low + high) / 2;
        (standsOut(at(middle)) ? high : low) = middle;
    }
    // The 8-bit colour of that lightness, a level lighter where rounding
    // left it short.
    QColor found = QColor::fromRgb(at(high).rgb());
    while (!standsOut(found) && found != QColor(Qt::white))
        found = QColor(std::min(found.red() + 1, 255), std::min(found.green() + 1, 255), std::min(found.blue() + 1, 255));
    return found;
}

QImage raised(const QImage &picture, const QColor &page, double wanted)
{
    if (picture.isNull())
        return {};
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, QRgb> colours;   // opaque colour -> raised opaque colour
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            if (qAlpha(pixel) == 0)
                continue;
            const QRgb opaque = pixel | 0xff000000u;
            auto it = colours.constFind(opaque);
            if (it == colours.cend())
                it = colours.insert(opaque, raised(QColor::fromRgb(opaque), page, wanted).rgb());
            line[x] = (it.value() & 0x00ffffffu) | (pixel & 0xff000000u);
        }
    }
    return image.convertToFormat(picture.format());
}

} // namespace Contrast
