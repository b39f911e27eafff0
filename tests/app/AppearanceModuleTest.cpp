/*
 * Tests the theme properties of AppearanceModule: which selector refreshes which font and colour
 * groups, that a full refresh reads the desktop's system font and palette, the fallbacks when the
 * appearance version is missing or too old, and the adjustment of pure white text. The fixture
 * clears the properties before each test and afterwards resets the pretended version, so no test's
 * state reaches the next.
 */
#include "app/AppearanceModule.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

namespace AM = AppearanceModule;

class Appearance : public ::testing::Test {
protected:
    void SetUp() override { AM::clearThemeProperties(); }
    void TearDown() override
    {
        AM::resetAppearanceVersion();
        AM::clearThemeProperties();
    }
};

// Which properties a selector refreshes: fonts (system, small, views),
// colours, and always the menu item size.
struct SelectorCase {
    const char *which;
    // The small flag covers the small font, the small emphasized font and the small size together.
    bool system, small, views, colours;
};

class AppearanceSelectors : public Appearance, public ::testing::WithParamInterface<SelectorCase> {};

TEST_P(AppearanceSelectors, RefreshesOnlyTheNamedGroupsAndTheMenuSize)
{
    const auto &c = GetParam();
    // Mark the colours so that a refresh is visible even if black.
    AM::ThemeTextColorActive = AM::ThemeTextColorInactive = AM::ThemeTextColorPressed = QColor(1, 2, 3);
    AM::SetThemeProperties(QString::fromLatin1(c.which));
    EXPECT_EQ(!AM::ThemeSystemFont.isEmpty(), c.system);
    EXPECT_EQ(!AM::ThemeSmallSystemFont.isEmpty(), c.small);
    EXPECT_EQ(!AM::ThemeSmallEmphasizedSystemFont.isEmpty(), c.small);
    EXPECT_EQ(AM::ThemeSmallSystemFontSize > 0, c.small);
    EXPECT_EQ(!AM::ThemeViewsFont.isEmpty(), c.views);
    EXPECT_EQ(AM::ThemeTextColorActive != QColor(1, 2, 3), c.colours);
    EXPECT_EQ(AM::ThemeTextColorPressed != QColor(1, 2, 3), c.colours);
    // Even an unknown selector leaves the menu item font size above zero.
    EXPECT_GT(AM::ThemeMenuItemFontSize, 0);
}

// An empty selector refreshes every group; each four-letter code refreshes one group; the unknown
// code zzzz refreshes none.
INSTANTIATE_TEST_SUITE_P(Selectors, AppearanceSelectors,
                         ::testing::Values(SelectorCase{"", true, true, true, true},
                                           SelectorCase{"sysf", true, false, false, false},
                                           SelectorCase{"ssfn", false, true, false, false},
                                           SelectorCase{"vfnt", false, false, true, false},
                                           SelectorCase{"thme", false, false, false, true},
                                           SelectorCase{"zzzz", false, false, false, false}));

TEST_F(Appearance, FullRefreshReadsTheDesktopTheme)
{
    AM::SetThemeProperties(QString());
    const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Compared through QFontInfo, so the test checks the family and point size actually resolved
    // for the general system font.
    EXPECT_EQ(AM::ThemeSystemFont, QFontInfo(general).family());
    EXPECT_EQ(AM::ThemeSystemFontSize, QFontInfo(general).pointSize());
    // Compared through rgb() so that alpha and colour spec make no difference.
    EXPECT_EQ(AM::ThemeTextColorActive.rgb(),
              QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText).rgb());
}

TEST_F(Appearance, WithoutAnAnswerOrWithAnOldSystemTheFallbacksApply)
{
    // No answer and version 0x0100 both get the fallbacks. Every font becomes Baskerville, the
    // system and menu item sizes 0, and the other sizes 16.
    for (const std::optional<int> version : {std::optional<int>(), std::optional<int>(0x0100)}) {
        AM::pretendAppearanceVersion(version);
        AM::SetThemeProperties(QString());
        EXPECT_EQ(AM::ThemeSystemFont, QStringLiteral("Baskerville"));
        EXPECT_EQ(AM::ThemeSmallSystemFont, QStringLiteral("Baskerville"));
        EXPECT_EQ(AM::ThemeSmallEmphasizedSystemFont, QStringLiteral("Baskerville"));
        EXPECT_EQ(AM::ThemeViewsFont, QStringLiteral("Baskerville"));
        EXPECT_EQ(AM::ThemeSystemFontSize, 0);
        EXPECT_EQ(AM::ThemeMenuItemFontSize, 0);
        EXPECT_EQ(AM::ThemeSmallSystemFontSize, 16);
        EXPECT_EQ(AM::ThemeSmallEmphasizedSystemFontSize, 16);
        EXPECT_EQ(AM::ThemeViewsFontSize, 16);
    }
    // Version 1.1 itself passes the test.
    AM::pretendAppearanceVersion(0x0110);
    // From version 0x0110 on, the lookup returns the theme's own font rather than the fallback
    // passed in.
    EXPECT_NE(AM::TBGetThemeFont(0, QStringLiteral("Baskerville")), QStringLiteral("Baskerville"));
    // An unknown font id gives nothing raw, the fallback guarded.
    EXPECT_TRUE(AM::TBGetThemeFont(77).isEmpty());
    // For the unknown id the size lookup returns the fallback it was given, here 16.
    EXPECT_EQ(AM::TBGetThemeSize(77, 16), 16);
}

TEST_F(Appearance, PureWhiteTextIsOneStepShortOfWhite)
{
    // The application palette is saved and restored so the white text cannot affect later tests.
    const QPalette saved = QGuiApplication::palette();
    QPalette white = saved;
    white.setColor(QPalette::Active, QPalette::WindowText, Qt::white);
    QGuiApplication::setPalette(white);
    AM::SetThemeProperties(QStringLiteral("thme"));
    // Pure white comes back as 255, 255, 254, one step short in blue.
    EXPECT_EQ(AM::ThemeTextColorActive, QColor(255, 255, 254));
    QGuiApplication::setPalette(saved);
    // A second refresh after the palette is restored shows that only pure white is adjusted; any
    // other colour comes through as it is.
    AM::SetThemeProperties(QStringLiteral("thme"));
    EXPECT_EQ(AM::ThemeTextColorActive.rgb(), saved.color(QPalette::Active, QPalette::WindowText).rgb());
}

} // namespace
