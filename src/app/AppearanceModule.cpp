/*
 * Reads the desktop's theme fonts, sizes and text colours through Qt and stores them in the
 * module's properties. SetThemeProperties refreshes the groups its selector names, each through
 * the two-argument getters. Those check appearanceVersion first, then ask the one-argument
 * getters, which go through themeFont. Without a QGuiApplication, every font answer is empty or 0
 * and every colour is black. Tests steer the version check through the pretend flag and its value,
 * and clearThemeProperties puts the properties back as they were before the first refresh.
 */
#include "app/AppearanceModule.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>

namespace AppearanceModule {

QString ThemeSystemFont;
int ThemeSystemFontSize = 0;
QString ThemeSmallSystemFont;
int ThemeSmallSystemFontSize = 0;
QString ThemeSmallEmphasizedSystemFont;
int ThemeSmallEmphasizedSystemFontSize = 0;
QString ThemeViewsFont;
int ThemeViewsFontSize = 0;
int ThemeMenuItemFontSize = 0;
QColor ThemeTextColorActive = Qt::black;
QColor ThemeTextColorInactive = Qt::black;
QColor ThemeTextColorPressed = Qt::black;

namespace {

const QString kFallbackFont = QStringLiteral("Baskerville");
// Both the least version the fallback getters accept and the version reported while a GUI runs, so
// a run that is not pretending always passes the check.
constexpr int kMinimumVersion = 0x0110;

// While set, appearanceVersion answers with pretendedVersion instead of asking Qt; a pretended
// nullopt makes every fallback getter return its fallback.
bool pretending = false;
std::optional<int> pretendedVersion;

bool guiRunning()
{
    // A plain QCoreApplication has no fonts or palette; qobject_cast gives null for it, as it does
    // when no application exists.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// The desktop font behind a theme font id; none for an unknown id.
std::optional<QFont> themeFont(int fontId)
{
    if (!guiRunning())
        return std::nullopt;
    switch (fontId) {
    // Ids 0 and 101 map to the same general font, so the menu item size follows the system font
    // size.
    case 0:
    case 101:
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    case 1:
        return QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    case 2: {
        QFont font = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
        font.setBold(true);
        return font;
    }
    case 3:
        return QGuiApplication::font();
    default:
        return std::nullopt;
    }
}

QColor nearWhite(const QColor &colour)
{
    // Pure white is one step short of it, so that it never vanishes on white.
    if (colour.red() == 255 && colour.green() == 255 && colour.blue() == 255)
        return QColor(255, 255, 254);
    // Rebuilding from the three components drops the alpha channel, so each stored colour is
    // opaque.
    return QColor(colour.red(), colour.green(), colour.blue());
}

QColor paletteColour(QPalette::ColorGroup group, QPalette::ColorRole role)
{
    if (!guiRunning())
        return Qt::black;
    return nearWhite(QGuiApplication::palette().color(group, role));
}

} // namespace

std::optional<int> appearanceVersion()
{
    if (pretending)
        return pretendedVersion;
    if (!guiRunning())
        return std::nullopt;
    return kMinimumVersion;
}

void pretendAppearanceVersion(std::optional<int> version)
{
    pretending = true;
    pretendedVersion = version;
}

void resetAppearanceVersion()
{
    pretending = false;
    pretendedVersion.reset();
}

QString TBGetThemeFont(int fontId)
{
    const auto font = themeFont(fontId);
    if (!font)
        return {};
    return QFontInfo(*font).family();
}

int TBGetThemeSize(int fontId)
{
    const auto font = themeFont(fontId);
    if (!font)
        return 0;
    const int size = QFontInfo(*font).pointSize();
    // QFontInfo::pointSize can be -1 for a pixel-sized font; that becomes 0, the same as no
    // answer.
    return size > 0 ? size : 0;
}

QString TBGetThemeFont(int fontId, const QString &fallback)
{
    const auto version = appearanceVersion();
    // With no version, or one below the minimum, the desktop is not asked at all.
    if (!version || *version < kMinimumVersion)
        return fallback;
    const QString name = TBGetThemeFont(fontId);
    return name.isEmpty() ? fallback : name;
}

int TBGetThemeSize(int fontId, int fallback)
{
    const auto version = appearanceVersion();
    if (!version || *version < kMinimumVersion)
        return fallback;
    const int size = TBGetThemeSize(fontId);
    // A size of 0 falls back: SetThemeProperties asks TBGetThemeSize(1, 16), so a desktop that
    // gives no size leaves 16.
    return size == 0 ? fallback : size;
}

QColor TBGetThemeTextColorActive()
{
    return paletteColour(QPalette::Active, QPalette::WindowText);
}

QColor TBGetThemeTextColorInactive()
{
    // Inactive text is read from the Disabled group, since Qt's Inactive group is for unfocused
    // windows.
    return paletteColour(QPalette::Disabled, QPalette::WindowText);
}

QColor TBGetThemeTextColorPressed()
{
    return paletteColour(QPalette::Active, QPalette::ButtonText);
}

void SetThemeProperties(const QString &which)
{
    const bool all = which.isEmpty();
    if (all || which == u"sysf") {
        ThemeSystemFont = TBGetThemeFont(0, kFallbackFont);
        ThemeSystemFontSize = TBGetThemeSize(0, 0);
    }
    if (all || which == u"ssfn") {
        ThemeSmallEmphasizedSystemFont = TBGetThemeFont(2, kFallbackFont);
        ThemeSmallSystemFont = TBGetThemeFont(1, kFallbackFont);
        ThemeSmallEmphasizedSystemFontSize = TBGetThemeSize(2, 16);
        ThemeSmallSystemFontSize = TBGetThemeSize(1, 16);
    }
    if (all || which == u"vfnt") {
        ThemeViewsFont = TBGetThemeFont(3, kFallbackFont);
        ThemeViewsFontSize = TBGetThemeSize(3, 16);
    }
    if (all || which == u"thme") {
        ThemeTextColorActive = TBGetThemeTextColorActive();
        ThemeTextColorInactive = TBGetThemeTextColorInactive();
        ThemeTextColorPressed = TBGetThemeTextColorPressed();
    }
    // Outside every group, so it refreshes on each call; an unknown selector refreshes this size
    // alone.
    ThemeMenuItemFontSize = TBGetThemeSize(101, 0);
}

void clearThemeProperties()
{
    ThemeSystemFont.clear();
    ThemeSmallSystemFont.clear();
    ThemeSmallEmphasizedSystemFont.clear();
    ThemeViewsFont.clear();
    ThemeSystemFontSize = ThemeSmallSystemFontSize = ThemeSmallEmphasizedSystemFontSize = 0;
    ThemeViewsFontSize = ThemeMenuItemFontSize = 0;
    ThemeTextColorActive = ThemeTextColorInactive = ThemeTextColorPressed = QColor(Qt::black);
}

} // namespace AppearanceModule
