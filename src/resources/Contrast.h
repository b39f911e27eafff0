#pragma once

#include <QColor>
#include <QImage>

// How well colours stand apart, as WCAG 2 measures it, and the program's
// pictures made to stand out of a dark page.
namespace Contrast {

// The relative luminance of an sRGB colour, 0 (black) to 1 (white).
double luminance(const QColor &colour);

// The contrast ratio of two colours, from 1 (the same) to 21 (black and
// white).
double ratio(const QColor &a, const QColor &b);

// Whether the page is dark: white reads better on it than black (a dark
// desktop theme's page).
bool isDarkPage(const QColor &page);

// On a dark page, the colour made as much lighter, its hue and saturation
// kept, as it needs to stand at `wanted` against the page; a colour that
// stands at that already stays as it is, and so does every colour on a
// page that is not dark.
QColor raised(const QColor &colour, const QColor &page, double wanted);

// The picture with each of its colours raised so (see above), each pixel
// as opaque as it was: the same drawing in colours that stand out of the
// page. The same pixel ratio; a null image for a null picture.
QImage raised(const QImage &picture, const QColor &page, double wanted);

} // namespace Contrast
