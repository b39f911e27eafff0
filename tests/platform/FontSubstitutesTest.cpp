/*
 * Checks that once the program's font substitutes are added, a font asked for by the name
 * Baskerville resolves to one of two serif faces, and skips when neither face is installed.
 */
#include "platform/gui/FontSubstitutes.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include <algorithm>

#include <gtest/gtest.h>

// The default result font resolves to an installed serif face, not to the
// desktop's sans-serif fallback.
TEST(FontSubstitutes, BaskervilleBecomesASerifFace)
{
    const QStringList serifs = {QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif")};
    const QStringList families = QFontDatabase::families();
    if (std::none_of(serifs.begin(), serifs.end(), [&](const QString &f) { return families.contains(f); }))
        GTEST_SKIP() << "neither DejaVu Serif nor Liberation Serif is installed (scripts/deps installs fonts-dejavu-core)";
    // Added before the font below is made and resolved, so that its match can go through the
    // substitutes.
    platform::addFontSubstitutes();
    QFont font(QStringLiteral("Baskerville"));
    font.setPixelSize(16);
    EXPECT_TRUE(serifs.contains(QFontInfo(font).family())) << QFontInfo(font).family().toStdString();
}
