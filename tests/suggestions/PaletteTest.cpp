#include "SuggestionControls.h"
#include "SuggestionsFixture.h"

#include "support/DarkDesktop.h"

#include <functional>

using namespace sgcontrols;

using suggtest::SuggestionsTest;

// Every text of the suggestion windows (the new-entry window with its
// example window, the correction window, the unfound words) under a dark
// desktop theme: switched to its palette while they show, and made under
// it, each reads at 4.5:1 or more or, where it reads at less under the
// default palette too, as well as there. The example's fields and the
// captions on its white panel keep their light page.
TEST_F(SuggestionsTest, EveryTextReadsUnderADarkDesktopTheme)
{
    using testsupport::TextReading;
    const struct {
        const char *name;
        std::function<QList<QWidget *>()> open;
    } windows[] = {
        {"new entry and example",
         [this] {
             NewEntryWD *w = newEntry();
             WordtoTranslate(w)->setText(QStringLiteral("Haus"));
             WordTranslate(w)->setPlainText(QStringLiteral("house\nhome"));
             return QList<QWidget *>{w, ExampleWD::existing()};
         }},
        {"correction",
         [this] {
             ModifyEntryWD *w = correction();
             w->setEntry(QStringLiteral("Haus"), QStringLiteral("house; home"), QStringLiteral("Häuser"),
                         QStringLiteral("Main Dictionary"));
             return QList<QWidget *>{w};
         }},
        {"unfound words",
         [this] {
             settings.setUnfoundWords({QStringLiteral("Hauss"), QStringLiteral("Strase")});
             return QList<QWidget *>{unfound()};
         }},
    };
    const auto readAll = [](const QList<QWidget *> &open) {
        QList<QList<TextReading>> readings;
        for (QWidget *window : open)
            readings.append(testsupport::textReadings(window));
        return readings;
    };
    const auto expectReadable = [](const QList<QList<TextReading>> &light, const QList<QList<TextReading>> &dark) {
        ASSERT_EQ(light.size(), dark.size());
        for (qsizetype i = 0; i < light.size(); ++i)
            testsupport::expectReadableInTheDark(light.at(i), dark.at(i));
    };
    const auto closeAll = [] {
        delete ModifyEntryWD::existing();
        delete NewEntryWD::existing();
        delete ExampleWD::existing();
        delete UnfoundWD::existing();
        settle();
    };
    for (const auto &w : windows) {
        SCOPED_TRACE(w.name);
        const QList<QWidget *> open = w.open();
        ASSERT_FALSE(open.contains(nullptr));
        const QList<QList<TextReading>> light = readAll(open);
        {
            const testsupport::DarkDesktop dark;
            expectReadable(light, readAll(open));
        }
        closeAll();
        const testsupport::DarkDesktop dark;
        expectReadable(light, readAll(w.open()));
        closeAll();
    }
}
