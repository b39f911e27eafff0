#include "windowbase/QuitOrder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A window that writes down when it closes and when it is deleted; it may
// delete another window from its close.
class Recorded : public QWidget {
public:
    Recorded(const QString &name, QStringList &log) : name_(name), log_(log) {}
    ~Recorded() override { log_ << QStringLiteral("delete ") + name_; }

    QPointer<QWidget> deletesOnClose;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        log_ << QStringLiteral("close ") + name_;
        delete deletesOnClose.data();
        event->accept();
    }

private:
    QString name_;
    QStringList &log_;
};

struct Window {
    const char *name;
    bool shown;
    // Named with then(), in the order of the table; the others end first.
    bool last;
    // A closing of its own for quit, as the main window has.
    bool ownClose = false;
    // The window this one deletes as it closes.
    const char *deletes = nullptr;
};

// Every case ends only its own windows, so the order of the others (which
// QApplication does not keep) never shows: at most one per case.
TEST(QuitOrder, ClosesThenDeletesEveryWindowTheNamedOnesLast)
{
    struct Case {
        const char *name;
        std::vector<Window> windows;
        QStringList expected;
    };
    const Case cases[] = {
        {"a hidden window is deleted, not closed",
         {{"hidden", false, false}, {"main", true, true}},
         {"close main", "delete hidden", "delete main"}},
        {"a window that deletes another as it closes",
         {{"sheet", true, false, false, "palette"}, {"palette", true, true}, {"main", true, true}},
         {"close sheet", "delete palette", "close main", "delete sheet", "delete main"}},
        {"the main window last, closed for quit also when hidden",
         {{"other", true, false}, {"correction", false, true}, {"main", false, true, true}},
         {"close other", "close correction", "quit main", "close main", "delete other", "delete correction",
          "delete main"}},
    };
    for (const Case &c : cases) {
        QStringList log;
        QList<Recorded *> made;
        for (const Window &w : c.windows) {
            auto *window = new Recorded(QString::fromLatin1(w.name), log);
            window->setVisible(w.shown);
            made << window;
        }
        QuitOrder order;
        for (size_t i = 0; i < c.windows.size(); ++i) {
            const Window &w = c.windows[i];
            if (w.deletes)
                for (size_t j = 0; j < c.windows.size(); ++j)
                    if (qstrcmp(c.windows[j].name, w.deletes) == 0)
                        made[i]->deletesOnClose = made[j];
            if (!w.last)
                continue;
            Recorded *window = made[i];
            if (w.ownClose)
                order.then(window, [window, &log, name = QString::fromLatin1(w.name)] {
                    log << QStringLiteral("quit ") + name;
                    window->close();
                });
            else
                order.then(window);
        }
        order.closeAll();
        order.deleteAll();
        EXPECT_EQ(log, c.expected) << c.name;
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()) << c.name;
    }
}

} // namespace
