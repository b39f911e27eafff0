#include "resources/Contrast.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace {

const QColor kDarkPages[] = {QColor(50, 50, 50), QColor(36, 36, 36), Qt::black, QColor(40, 44, 70)};
const QColor kLightPages[] = {Qt::white, QColor(239, 239, 239), QColor(200, 200, 200)};

// The toolbar pictures' own colours, dark and light.
const QColor kColours[] = {QColor(74, 85, 102), QColor(44, 51, 61), QColor(47, 111, 208), QColor(43, 94, 168),
                           QColor(63, 127, 214), QColor(122, 81, 39), QColor(47, 154, 74), Qt::black,
                           QColor(196, 196, 196), Qt::white};

} // namespace

// On a dark page a colour that stands at less than wanted comes out lighter,
// its hue kept, at wanted or a rounding above, and no lighter than that;
// one that stands at wanted already stays, and on a light page every colour
// stays.
TEST(Contrast, RaisesAColourOnADarkPageOnlyAsFarAsItNeeds)
{
    constexpr double kWanted = 3.3;
    for (const QColor &page : kDarkPages) {
        for (const QColor &colour : kColours) {
            SCOPED_TRACE(qPrintable(colour.name() + QStringLiteral(" on ") + page.name()));
            const QColor shown = Contrast::raised(colour, page, kWanted);
            const bool stands = Contrast::luminance(colour) > Contrast::luminance(page)
                && Contrast::ratio(colour, page) >= kWanted;
            if (stands) {
                EXPECT_EQ(shown, colour);
                continue;
            }
            EXPECT_GT(Contrast::luminance(shown), Contrast::luminance(page));
            EXPECT_GE(Contrast::ratio(shown, page), kWanted);
            EXPECT_LT(Contrast::ratio(shown, page), kWanted * 1.06) << shown.name().toStdString();
            if (colour.hslSaturation() > 40) {
                EXPECT_NEAR(shown.hslHue(), colour.hslHue(), 4) << shown.name().toStdString();
            }
        }
    }
    for (const QColor &page : kLightPages)
        for (const QColor &colour : kColours)
            EXPECT_EQ(Contrast::raised(colour, page, kWanted), colour) << colour.name().toStdString();
}

// A picture raised keeps its size, pixel ratio and format and each pixel
// as opaque as it was; its transparent pixels stay transparent.
TEST(Contrast, RaisesAPictureColourByColour)
{
    const QColor page(50, 50, 50);
    QImage picture(4, 2, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2.0);
    picture.fill(Qt::transparent);
    const QColor dark(74, 85, 102);
    picture.setPixelColor(0, 0, dark);
    picture.setPixelColor(1, 0, QColor(74, 85, 102, 128));
    picture.setPixelColor(2, 0, Qt::white);
    const QImage raised = Contrast::raised(picture, page, 3.3);
    ASSERT_EQ(raised.size(), picture.size());
    EXPECT_EQ(raised.format(), picture.format());
    EXPECT_EQ(raised.devicePixelRatio(), 2.0);
    const QColor lighter = Contrast::raised(dark, page, 3.3);
    EXPECT_EQ(raised.pixel(0, 0), lighter.rgb());
    EXPECT_EQ(raised.pixelColor(1, 0).alpha(), 128);
    EXPECT_NEAR(raised.pixelColor(1, 0).red(), lighter.red(), 2);
    EXPECT_EQ(raised.pixelColor(2, 0), QColor(Qt::white));
    EXPECT_EQ(raised.pixelColor(3, 1).alpha(), 0);
    EXPECT_TRUE(Contrast::raised(QImage(), page, 3.3).isNull());
    EXPECT_EQ(Contrast::raised(picture, Qt::white, 3.3), picture);
}
