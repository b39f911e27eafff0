#pragma once

#include "platform/core/DataDirectory.h"
#include "resources/ResourceItems.h"
#include "support/DarkDesktop.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace testsupport {

// The WCAG level for a picture that carries meaning (a control's icon, an
// indicator) against what is around it.
inline constexpr double kPictureRatio = 3.0;

// How a picture stands out of the page it is drawn on.
//
// Its shape is every pixel of the area that differs from the page (by more
// than the faint fringe of its smoothed edge); its edge, every shape pixel
// next to a pixel that is not shape. What makes the shape stand out at a
// point of its edge is the strongest contrast with the page among the shape
// pixels within 2 pixels of that point: a dark body in a light outline
// stands out as well as a light body. `edge` is that contrast at the
// weakest point all round the shape: the whole outline reaches at least
// that much. `body` is the colour most shape pixels show, and `bodyRatio`
// its contrast with the page (how the eye reads a filled picture).
struct PictureReading {
    double edge = 1;
    QColor body;
    double bodyRatio = 1;
    int shapePixels = 0;
};

inline std::ostream &operator<<(std::ostream &out, const PictureReading &r)
{
    return out << "edge " << r.edge << ":1, body " << r.body.name().toStdString() << " at " << r.bodyRatio
               << ":1 (" << r.shapePixels << " pixels)";
}

inline PictureReading readPicture(const QImage &image, const QRect &area, const QColor &page)
{
    const QImage shown = image.convertToFormat(QImage::Format_RGB32);
    const QRect inside = area.intersected(shown.rect());
    const QRgb paper = page.rgb();
    const auto differs = [&](int x, int y) {
        if (!inside.contains(x, y))
            return false;
        const QRgb c = shown.pixel(x, y);
        constexpr int kFringe = 12;
        return std::abs(qRed(c) - qRed(paper)) > kFringe || std::abs(qGreen(c) - qGreen(paper)) > kFringe
            || std::abs(qBlue(c) - qBlue(paper)) > kFringe;
    };
    PictureReading reading;
    reading.edge = 21;
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (!differs(x, y))
                continue;
            ++reading.shapePixels;
            ++counts[shown.pixel(x, y)];
            if (differs(x - 1, y) && differs(x + 1, y) && differs(x, y - 1) && differs(x, y + 1))
                continue;   // inside the shape
            double reach = 1;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (differs(x + dx, y + dy))
                        reach = std::max(reach, contrastRatio(QColor::fromRgb(shown.pixel(x + dx, y + dy)), page));
            reading.edge = std::min(reading.edge, reach);
        }
    }
    if (counts.isEmpty())
        return PictureReading{};
    QRgb body = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            body = it.key();
            most = it.value();
        }
    }
    reading.body = QColor::fromRgb(body);
    reading.bodyRatio = contrastRatio(reading.body, page);
    return reading;
}

// An icon as a toolbar shows it, at its size, in its mode, on a page of the
// colour given, with a margin of the page all round.
inline QImage iconOnPage(const QIcon &icon, const QSize &size, QIcon::Mode mode, const QColor &page)
{
    QImage image(size + QSize(8, 8), QImage::Format_RGB32);
    image.fill(page);
    QPainter painter(&image);
    painter.drawPixmap(4, 4, icon.pixmap(size, 1.0, mode));
    return image;
}

inline PictureReading readIcon(const QIcon &icon, const QSize &size, QIcon::Mode mode, const QColor &page)
{
    const QImage image = iconOnPage(icon, size, mode, page);
    return readPicture(image, image.rect(), page);
}

// The program's own pictures in the data directory in use (a fixture's has
// none) while the object lives; the pictures loaded meanwhile are let go
// after.
class BuiltPictures {
public:
    BuiltPictures()
    {
        const QDir built(QStringLiteral(BUILD_DATA_DIR "/pictures"));
        const QString folder = platform::dataDirectory() + QStringLiteral("/pictures");
        if (QDir(folder).canonicalPath() == built.canonicalPath())
            return;
        QDir().mkpath(folder);
        for (const QString &name : built.entryList(QDir::Files))
            QFile::copy(built.filePath(name), folder + QLatin1Char('/') + name);
        ResourceItems::releaseResourceItems();
    }
    ~BuiltPictures() { ResourceItems::releaseResourceItems(); }
    BuiltPictures(const BuiltPictures &) = delete;
    BuiltPictures &operator=(const BuiltPictures &) = delete;
};

// A widget that draws its picture itself (an arrow, an indicator), read as
// it shows now in its window (over what lies behind it) on its page, the
// colour most of its pixels show.
inline PictureReading readWidget(QWidget *widget)
{
    QWidget *window = widget->window();
    const QImage shown = window->grab(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()))
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    return readPicture(shown, shown.rect(), mostCommonColour(shown, shown.rect()));
}

// The icons of toolbar buttons as they show now, at the toolbars' size,
// each on the button colour of the application's palette, enabled and
// disabled.
struct IconReading {
    QString where;
    PictureReading enabled;
    PictureReading disabled;
    QImage enabledImage;
    QImage disabledImage;
};

inline std::ostream &operator<<(std::ostream &out, const IconReading &r)
{
    return out << r.where.toStdString() << ": enabled " << r.enabled << "; disabled " << r.disabled;
}

inline constexpr QSize kToolbarIconSize{32, 32};

inline QList<IconReading> iconReadings(const QList<QAction *> &buttons)
{
    QCoreApplication::processEvents();
    const QColor page = QApplication::palette().color(QPalette::Button);
    QList<IconReading> readings;
    for (const QAction *button : buttons) {
        IconReading r;
        r.where = button->objectName();
        r.enabledImage = iconOnPage(button->icon(), kToolbarIconSize, QIcon::Normal, page);
        r.disabledImage = iconOnPage(button->icon(), kToolbarIconSize, QIcon::Disabled, page);
        r.enabled = readPicture(r.enabledImage, r.enabledImage.rect(), page);
        r.disabled = readPicture(r.disabledImage, r.disabledImage.rect(), page);
        readings.append(r);
    }
    return readings;
}

// The same icons read under the default palette and under the dark one:
// under the dark one each stands out of the toolbar at 3:1 or more all round
// its edge, and disabled no less than under the default palette.
inline void expectPicturesStandOutInTheDark(const QList<IconReading> &light, const QList<IconReading> &dark)
{
    ASSERT_FALSE(light.isEmpty());
    ASSERT_EQ(light.size(), dark.size());
    for (qsizetype i = 0; i < light.size(); ++i) {
        ASSERT_EQ(light.at(i).where, dark.at(i).where);
        EXPECT_GE(dark.at(i).enabled.edge, kPictureRatio) << dark.at(i) << "; under the default palette " << light.at(i);
        EXPECT_GE(dark.at(i).disabled.edge, light.at(i).disabled.edge - 0.005)
            << dark.at(i) << "; under the default palette " << light.at(i);
    }
}

// A short digest of every pixel of an icon as toolbars show it, enabled and
// disabled, on plain screens and on screens of twice the density.
inline QString iconDigest(const QIcon &icon)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const qreal ratio : {1.0, 2.0}) {
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            const QImage image =
                icon.pixmap(kToolbarIconSize, ratio, mode).toImage().convertToFormat(QImage::Format_ARGB32);
            hash.addData(QByteArrayView(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
        }
    }
    return QString::fromLatin1(hash.result().toHex().left(16));
}

} // namespace testsupport
