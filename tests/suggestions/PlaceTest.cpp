#include "SuggestionsFixture.h"

#include <QPushButton>

using suggtest::SuggestionsTest;

namespace {

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

enum class Kind { NewEntry, Example, Unfound };

struct Keys {
    const char *left;
    const char *top;
};

} // namespace

// Each window comes back where it was closed; a stored top of 0 and a
// stored place off every screen give the place it takes the first time.
TEST_F(SuggestionsTest, WindowsKeepTheirPlaceOnTheScreens)
{
    const struct {
        Kind kind;
        const char *what;
        Keys keys;
        QRect closedAt;   // an empty size: the window keeps its own
    } cases[] = {
        {Kind::NewEntry, "new entry", {PrefKeys::kNewEntryLEFT, PrefKeys::kNewEntryTOP}, QRect(100, 200, 0, 0)},
        {Kind::Example, "example", {PrefKeys::kNewEntryExampleLEFT, PrefKeys::kNewEntryExampleTOP},
         QRect(150, 60, 0, 0)},
        {Kind::Unfound, "unfound words", {PrefKeys::kUnfoundedWordsLEFT, PrefKeys::kUnfoundedWordsTOP},
         QRect(40, 120, 300, 400)},
    };
    for (const auto &c : cases) {
        auto open = [&]() -> QWidget * {
            if (c.kind == Kind::Unfound)
                return unfound();
            NewEntryWD *w = newEntry();
            return c.kind == Kind::NewEntry ? static_cast<QWidget *>(w) : ExampleWD::existing();
        };
        auto closeAll = [&] {
            for (QWidget *w : {static_cast<QWidget *>(NewEntryWD::existing()),
                               static_cast<QWidget *>(UnfoundWD::existing())})
                if (w)
                    w->close();
            settle();
        };
        store = std::make_unique<TarvexPrefs>(dir.filePath(QStringLiteral("Preferences_%1").arg(int(c.kind))),
                                              key(PrefKeys::kVersionName));
        settings.attach(store.get());

        // The first opening: the default place.
        QWidget *w = open();
        ASSERT_NE(w, nullptr) << c.what;
        const QRect first = w->geometry();

        // Moved, closed and opened again: where it was.
        QRect moved = c.closedAt;
        if (moved.isEmpty())
            moved.setSize(first.size());
        else
            moved.setHeight(moved.height() + (first.height() - w->findChild<QWidget *>("content")->height()));
        w->setGeometry(moved);
        const QRect closedAt = w->geometry();
        closeAll();
        EXPECT_EQ(store->getIntValue(key(c.keys.top)), closedAt.top()) << c.what;
        w = open();
        EXPECT_EQ(w->geometry(), closedAt) << c.what;
        closeAll();

        // Stored at the top of the screen (top 0): there again; a place off
        // every screen: the default place.
        for (const auto &[stored, placed] : {std::pair(QPoint(100, 0), QPoint(100, 0)),
                                             std::pair(QPoint(5000, 4000), first.topLeft())}) {
            store->setValue(key(c.keys.left), stored.x());
            store->setValue(key(c.keys.top), stored.y());
            w = open();
            EXPECT_EQ(w->geometry().topLeft(), placed) << c.what << " at " << stored.x() << ',' << stored.y();
            closeAll();
        }
    }
}
