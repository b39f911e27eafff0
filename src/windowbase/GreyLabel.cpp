#include "windowbase/GreyLabel.h"

#include <QEvent>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kReadable = 4.5;

// WCAG 2 relative luminance of an sRGB colour and contrast ratio.
double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) + 0.0722 * channel(rgb.blue());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

GreyLabel::GreyLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {}

GreyLabel::GreyLabel(const QColor &grey, const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setGrey(grey);
}

void GreyLabel::setGrey(const QColor &grey)
{
    grey_ = grey;
    showGrey();
}

QColor GreyLabel::colourOn(const QColor &grey, const QColor &page)
{
    const double pageLuminance = luminance(page);
    const bool dark = contrast(Qt::white, page) > contrast(Qt::black, page);
    if (!dark || (luminance(grey) > pageLuminance && contrast(grey, page) >= kReadable))
        return grey;
    // The darkest grey that reads on the page: from the luminance that
    // stands at the ratio, a step at a time past what rounding left short.
    const double wanted = kReadable * (pageLuminance + 0.05) - 0.05;
    const double encoded = wanted <= 0.0031308 ? 12.92 * wanted : 1.055 * std::pow(wanted, 1 / 2.4) - 0.055;
    int level = std::clamp(int(std::floor(encoded * 255)), 0, 255);
    while (level < 255 && contrast(QColor(level, level, level), page) < kReadable)
        ++level;
    return QColor(level, level, level);
}

void GreyLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        showGrey();
}

void GreyLabel::showGrey()
{
    if (!grey_.isValid())
        return;
    QPalette p = palette();
    const QColor colour = colourOn(grey_, p.color(QPalette::Window));
    if (p.color(QPalette::WindowText) == colour)
        return;
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}
