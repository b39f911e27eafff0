#include "app/AboutBox.h"
#include "app/AboutBoxNOBrindlet.h"
#include "app/CreditsWindow.h"
#include "app/Menu.h"
#include "edition/Edition.h"
#include "platform/core/DataDirectory.h"
#include "platform/gui/MenuDispatcher.h"
#include "prefs/PrefKeys.h"
#include "prefs/Settings.h"
#include "prefs/TarvexPrefs.h"
#include "prefswindow/PreferencesWD.h"
#include "resources/AppTypeConst.h"
#include "suggestions/ExampleWD.h"
#include "suggestions/ModifyEntryWD.h"
#include "suggestions/NewEntryWD.h"
#include "suggestions/SuggestionServices.h"
#include "suggestions/UnfoundWD.h"
#include "support/RecordingServices.h"
#include "updatecheck/VersionCheckResultsWD.h"
#include "windowbase/WindowServices.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The application's font while the object lives: the desktop's at a larger
// size, as a desktop set to large text gives it. The font before comes
// back after, for the tests that follow.
class LargerApplicationFont {
public:
    explicit LargerApplicationFont(qreal points) : before_(QApplication::font())
    {
        QFont larger = before_;
        larger.setPointSizeF(points);
        QApplication::setFont(larger);
        QCoreApplication::processEvents();
    }
    ~LargerApplicationFont()
    {
        QApplication::setFont(before_);
        QCoreApplication::processEvents();
    }
    LargerApplicationFont(const LargerApplicationFont &) = delete;
    LargerApplicationFont &operator=(const LargerApplicationFont &) = delete;

private:
    QFont before_;
};

// A GTK font of 13 points, against Qt's default of 9.
constexpr qreal kLargerPoints = 13;

// Where a control reaches outside a widget that holds it, up to its
// window, a page counting as large as its stack; empty when it does not.
std::string outside(const QWidget *control)
{
    for (const QWidget *inner = control; !inner->isWindow(); inner = inner->parentWidget()) {
        const QWidget *holder = inner->parentWidget();
        // A page takes the whole of its stack when it shows.
        if (qobject_cast<const QStackedWidget *>(holder))
            continue;
        const QWidget *stack = holder->parentWidget();
        const QRect area = qobject_cast<const QStackedWidget *>(stack) ? stack->rect() : holder->rect();
        if (!area.contains(inner->geometry()))
            return inner->objectName().toStdString() + " reaches outside " + holder->objectName().toStdString();
    }
    return {};
}

// Where a label's text does not fit: its lines (wrapped at its width when
// it wraps) higher than its contents, a line wider when it does not wrap,
// or the label outside its window. Empty when it fits.
std::string misfit(const QLabel *label)
{
    const QRect room = label->contentsRect();
    const QFontMetrics metrics(label->font());
    const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QRect text = metrics.boundingRect(QRect(0, 0, label->wordWrap() ? room.width() : 100000, 100000), flags,
                                            label->text());
    std::string where = label->objectName().toStdString() + " \"" + label->text().left(30).toStdString() + "\"";
    if (text.height() > room.height())
        return where + ": its lines are " + std::to_string(text.height()) + " high in "
            + std::to_string(room.height());
    if (text.width() > room.width())
        return where + ": a line is " + std::to_string(text.width()) + " wide in " + std::to_string(room.width());
    if (const std::string out = outside(label); !out.empty())
        return where + ": " + out;
    return {};
}

// Where a button's caption is wider than the room its style draws it in,
// or the button reaches outside its window. Empty when it fits.
std::string misfit(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    if (button->autoDefault() || button->isDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const int caption = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
    const std::string where = button->objectName().toStdString() + " \"" + button->text().toStdString() + "\"";
    if (caption > room.width())
        return where + ": its caption is " + std::to_string(caption) + " wide in " + std::to_string(room.width());
    if (const std::string out = outside(button); !out.empty())
        return where + ": " + out;
    return {};
}

// The windows whose controls stand at fixed places, made from their
// services as the application makes them, over a store of their own.
struct FixedPlaces : ::testing::Test {
    QTemporaryDir dir;
    testsupport::RecordingServices system;
    platform::MenuCommandTarget application;
    std::unique_ptr<platform::MenuDispatcher> menus;
    TarvexPrefs store{dir.filePath(QStringLiteral("Preferences_02")), QString::fromLatin1(PrefKeys::kVersionName)};
    Settings settings{[] { return QList<QRect>{QGuiApplication::primaryScreen()->availableGeometry()}; }};
    AppTypeConst edition = AppTypeConst::derive(QStringLiteral(EDITION_CODE), false,
                                                AppTypeConst::Texts::fromLocales());
    SuggestionServices suggestions;

    void SetUp() override
    {
        platform::setDataDirectory(QStringLiteral(BUILD_DATA_DIR));
        settings.attach(&store);
        menus = std::make_unique<platform::MenuDispatcher>(Menu::instance(), &application);
        suggestions.bookList = [](QStringList &names, QList<qint32> &ids) {
            names = QStringList{QStringLiteral("Phrase Book"), QStringLiteral("Main Dictionary")};
            ids = QList<qint32>{1, 2};
        };
    }

    void TearDown() override
    {
        delete ModifyEntryWD::existing();
        delete NewEntryWD::existing();
        delete ExampleWD::existing();
        delete UnfoundWD::existing();
        delete PreferencesWD::existing();
        delete CreditsWindow::existing();
        delete AboutBoxNOBrindlet::existing();
        delete AboutBox::existing();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<VersionCheckResultsWD *>(w))
                delete w;
        settings.attach(nullptr);
        menus.reset();
        Menu::release();
        platform::setDataDirectory(QString());
        QCoreApplication::processEvents();
    }

    WindowServices windowServices()
    {
        WindowServices s(settings, system);
        s.edition = &edition;
        s.menus = menus.get();
        s.windowMenu = Menu::instance()->windowMenu();
        s.suggestions = &suggestions;
        return s;
    }
};

struct Window {
    const char *name;
    // Opens the window, shown.
    std::function<QWidget *(FixedPlaces &)> open;
    // Labels that show a sample of a chosen font, which may cut it.
    QStringList samples;
};

// A control the window hides shows nothing (one on a page not shown yet
// shows when its page does).
bool hiddenOnPurpose(const QWidget *control)
{
    return control->testAttribute(Qt::WA_WState_ExplicitShowHide) && control->isHidden();
}

QWidget *shown(QWidget *window)
{
    window->show();
    return window;
}

const QString kAppName = QStringLiteral("English-German Dictionary");

const Window kWindows[] = {
    {"About", [](FixedPlaces &t) { return shown(AboutBox::instance(kAppName, t.system)); }, {}},
    {"AboutJapaneseEnglish", [](FixedPlaces &t) { return shown(AboutBoxNOBrindlet::instance(kAppName, t.system)); },
     {}},
    {"Credits", [](FixedPlaces &) { return shown(CreditsWindow::instance()); }, {}},
    {"CreditsJapaneseEnglish",
     [](FixedPlaces &) {
         CreditsWindow *credits = CreditsWindow::instance();
         credits->useJapaneseEnglishLayout();
         return shown(credits);
     },
     {}},
    {"NewEntry", [](FixedPlaces &t) { return shown(NewEntryWD::instance(t.windowServices())); }, {}},
    {"Example",
     [](FixedPlaces &t) -> QWidget * {
         NewEntryWD::instance(t.windowServices());
         return ExampleWD::existing();
     },
     {}},
    {"Correction",
     [](FixedPlaces &t) {
         ModifyEntryWD *window = ModifyEntryWD::instance(t.windowServices());
         window->setEntry(QStringLiteral("back"), QStringLiteral("parte posteriore; spalle"),
                          QStringLiteral("backs"), QStringLiteral("Main Dictionary"));
         return shown(window);
     },
     {}},
    {"UnfoundWords", [](FixedPlaces &t) { return shown(UnfoundWD::instance(t.windowServices())); }, {}},
    {"Preferences",
     [](FixedPlaces &t) { return shown(PreferencesWD::instance(t.windowServices(), PreferencesServices{})); },
     {QStringLiteral("PreviewTEXT")}},
    {"UpdateAvailable",
     [](FixedPlaces &t) {
         return shown(new VersionCheckResultsWD(t.windowServices(), QStringLiteral("https://example.org/get"),
                                                QStringLiteral("Version 9.0.3 of the dictionary is out"),
                                                QStringLiteral("Faster lookups.")));
     },
     {}},
};

class EveryFixedPlaceWindow : public FixedPlaces, public ::testing::WithParamInterface<Window> {};

// Under a larger desktop font every label and button of the window shows
// its whole text inside the window: a label too small grows, and the window
// with it; a button too narrow widens.
TEST_P(EveryFixedPlaceWindow, ShowsEachTextWholeUnderALargerFont)
{
    const LargerApplicationFont larger(kLargerPoints);
    QWidget *window = GetParam().open(*this);
    ASSERT_NE(window, nullptr);
    QCoreApplication::processEvents();
    int labels = 0;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->window() != window || label->text().isEmpty() || GetParam().samples.contains(label->objectName()))
            continue;
        if (hiddenOnPurpose(label))
            continue;
        ++labels;
        EXPECT_EQ(misfit(label), "") << GetParam().name;
    }
    EXPECT_GT(labels, 0);
    for (const QPushButton *button : window->findChildren<QPushButton *>()) {
        if (button->window() != window || button->text().isEmpty() || hiddenOnPurpose(button))
            continue;
        EXPECT_EQ(misfit(button), "") << GetParam().name;
    }
}

INSTANTIATE_TEST_SUITE_P(FixedPlaces, EveryFixedPlaceWindow, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window> &row) { return std::string(row.param.name); });

} // namespace
