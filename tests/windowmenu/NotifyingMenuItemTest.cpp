/*
 * Tests the protocol between a menu item and its handlers. In an enabling pass every handler in
 * list order is offered the item and may claim it. The last claimer becomes the active handler and
 * enables the item, and the action goes to that handler alone. Handlers are held by shared
 * pointer, found by identity, added once and removed without trace. Event_Action passes an
 * exception from a handler on to its caller, while runAction, the call the menu framework makes,
 * answers false instead.
 */
#include "platform/gui/MenuDispatcher.h"
#include "platform/gui/MenuHandlers.h"
#include "windowmenu/AbstractMenuHandler.h"
#include "windowmenu/DBCModule.h"
#include "windowmenu/NotifyingMenuItem.h"

#include <QMainWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A handler that claims the item or not, and counts what it is asked.
class RecordingHandler : public AbstractMenuHandler {
public:
    // By default a handler claims and its action answers true; asked and actions count the calls.
    explicit RecordingHandler(bool claiming = true, bool answer = true) : claims(claiming), result(answer) {}
    bool claims;
    bool result;
    int asked = 0;
    int actions = 0;

protected:
    void Event_EnableMenu(NotifyingMenuItem &item) override
    {
        ++asked;
        if (claims)
            claim(item);
    }
    bool Event_Action(NotifyingMenuItem &) override
    {
        ++actions;
        return result;
    }
};

// A handler without events of its own.
class SilentHandler : public AbstractMenuHandler {};

// A handler whose action breaks a contract.
class FailingHandler : public RecordingHandler {
protected:
    // Claiming is inherited from RecordingHandler, so this handler becomes active and its action
    // is reached.
    bool Event_Action(NotifyingMenuItem &) override
    {
        DBCModule::Require(false);
        return true;
    }
};

// The menu framework's enabling pass for one item: reset, then the item's
// own part.
void enablingPass(NotifyingMenuItem &item)
{
    // Disabling first means an item that nobody claims on this pass does not keep the enabled
    // state from the last pass.
    item.setEnabled(false);
    item.enableMenu();
}

} // namespace

TEST(MenuHandlerProtocol, AnItemWithoutHandlersIsDisabledAndItsActionAnswersFalse)
{
    NotifyingMenuItem item(QStringLiteral("Item"), QStringLiteral("Item"));
    enablingPass(item);
    EXPECT_FALSE(item.enabled());
    EXPECT_EQ(item.ActiveHandler(), nullptr);
    // Both calls answer false when there is no active handler, and neither throws.
    EXPECT_FALSE(item.Event_Action());
    EXPECT_FALSE(item.runAction());
}

TEST(MenuHandlerProtocol, TheLastClaimerInListOrderWinsAndGetsTheAction)
{
    NotifyingMenuItem item(QStringLiteral("Item"));
    auto first = std::make_shared<RecordingHandler>(true, false);
    auto declining = std::make_shared<RecordingHandler>(false);
    auto second = std::make_shared<RecordingHandler>(true, true);
    auto last = std::make_shared<RecordingHandler>(false);
    for (const auto &h : {first, declining, second, last})
        item.AddHandler(h);

    enablingPass(item);
    EXPECT_TRUE(item.enabled());
    // first and second both claim, but second comes later in the list and wins. The true from
    // runAction below is second's result, since first's is false.
    EXPECT_EQ(item.ActiveHandler(), second);
    // Every handler was asked, in order, once.
    for (const auto &h : {first, declining, second, last})
        EXPECT_EQ(h->asked, 1);

    EXPECT_TRUE(item.runAction());
    EXPECT_EQ(second->actions, 1);
    EXPECT_EQ(first->actions, 0);

    // Nobody claims on the next pass: disabled, no active handler.
    first->claims = second->claims = false;
    enablingPass(item);
    EXPECT_FALSE(item.enabled());
    EXPECT_EQ(item.ActiveHandler(), nullptr);
    // The earlier winner is not kept: with no claimer, runAction reaches no handler and the action
    // count of second stays 1.
    EXPECT_FALSE(item.runAction());
    EXPECT_EQ(second->actions, 1);
}

TEST(MenuHandlerProtocol, AddTwiceKeepsOneRemoveOnceLeavesNoneRemoveUnknownChangesNothing)
{
    NotifyingMenuItem item(QStringLiteral("Item"));
    auto handler = std::make_shared<RecordingHandler>();
    auto other = std::make_shared<RecordingHandler>();
    item.AddHandler(handler);
    // The second add of the same pointer is ignored.
    item.AddHandler(handler);
    EXPECT_EQ(item.handlerCount(), 1);
    item.AddHandler(other);
    EXPECT_EQ(item.IndexOf(other.get()), 1);

    item.RemoveHandler(handler);
    EXPECT_EQ(item.handlerCount(), 1);
    EXPECT_EQ(item.IndexOf(handler.get()), -1);
    // The handlers behind it moved up.
    EXPECT_EQ(item.IndexOf(other.get()), 0);

    auto stranger = std::make_shared<RecordingHandler>();
    // Removing a handler that is not in the list, whether it was never added or already removed,
    // neither throws nor changes the count.
    EXPECT_NO_THROW(item.RemoveHandler(stranger));
    EXPECT_NO_THROW(item.RemoveHandler(handler));
    EXPECT_EQ(item.handlerCount(), 1);
}

TEST(MenuHandlerProtocol, AMissingHandlerOrItemBreaksThePrecondition)
{
    NotifyingMenuItem item(QStringLiteral("Item"));
    EXPECT_THROW(item.AddHandler(nullptr), RequireException);
    EXPECT_THROW(item.RemoveHandler(nullptr), RequireException);
    auto handler = std::make_shared<RecordingHandler>();
    // The handler's own entry points need an item as well.
    EXPECT_THROW(handler->PerformAction(nullptr), RequireException);
    EXPECT_THROW(handler->MenuEnable(nullptr), RequireException);
    // A count of 0 shows that the refused add left nothing behind.
    EXPECT_EQ(item.handlerCount(), 0);
}

TEST(MenuHandlerProtocol, IndexOfFindsTheVeryObjectNotAnEqualOne)
{
    NotifyingMenuItem item(QStringLiteral("Item"));
    auto a = std::make_shared<RecordingHandler>();
    auto b = std::make_shared<RecordingHandler>();
    item.AddHandler(a);
    item.AddHandler(b);
    EXPECT_EQ(item.IndexOf(a.get()), 0);
    EXPECT_EQ(item.IndexOf(b.get()), 1);
    // A fresh object of the same class and state is not found, so IndexOf compares addresses and
    // not values; null gives -1 as well.
    RecordingHandler twin;   // same class, same state, not in the list
    EXPECT_EQ(item.IndexOf(&twin), -1);
    EXPECT_EQ(item.IndexOf(nullptr), -1);
}

TEST(MenuHandlerProtocol, ARemovedHandlerIsNeverCalledAgain)
{
    NotifyingMenuItem item(QStringLiteral("Item"));
    auto handler = std::make_shared<RecordingHandler>();
    item.AddHandler(handler);
    enablingPass(item);
    ASSERT_EQ(item.ActiveHandler(), handler);

    // Removed between the enabling pass and the choice (a window that
    // leaves the menu while it is open).
    item.RemoveHandler(handler);
    // Removing the active handler clears it at once, so a choice made after the pass cannot reach
    // the removed handler.
    EXPECT_EQ(item.ActiveHandler(), nullptr);
    EXPECT_FALSE(item.runAction());
    EXPECT_EQ(handler->actions, 0);

    // Removing another handler leaves the active one.
    auto kept = std::make_shared<RecordingHandler>();
    item.AddHandler(kept);
    item.AddHandler(handler);
    // handler comes after kept but no longer claims, so kept is active. Removing the handler that
    // is not active leaves kept in place.
    handler->claims = false;
    enablingPass(item);
    item.RemoveHandler(handler);
    EXPECT_EQ(item.ActiveHandler(), kept);
}

TEST(MenuHandlerProtocol, AHandlerWithoutEventsNeverClaimsAndAnswersFalse)
{
    NotifyingMenuItem item(QStringLiteral("Item"));
    auto silent = std::make_shared<SilentHandler>();
    item.AddHandler(silent);
    enablingPass(item);
    EXPECT_FALSE(item.enabled());
    // The base class events do nothing: this handler never claims, and PerformAction answers
    // false.
    EXPECT_FALSE(silent->PerformAction(&item));
}

TEST(MenuHandlerProtocol, AFailureInAnActionReachesTheCallerButNeverTheMenuFramework)
{
    NotifyingMenuItem item(QStringLiteral("Item"));
    auto failing = std::make_shared<FailingHandler>();
    item.AddHandler(failing);
    enablingPass(item);
    ASSERT_TRUE(item.enabled());
    // The item's own operation passes the same kind on...
    EXPECT_THROW(item.Event_Action(), RequireException);
    // ...the menu framework's call ends there.
    EXPECT_NO_THROW(EXPECT_FALSE(item.runAction()));
}

TEST(MenuHandlerProtocol, TheDispatchersEnablingPassAndChoiceGoThroughTheHandlers)
{
    // A bar holding one menu that holds the item. The dispatcher finds items by name in this tree
    // and installs Qt actions for them in the window.
    platform::MenuItem bar(QStringLiteral("Bar"));
    platform::MenuItem *menu = bar.append(std::make_unique<platform::MenuItem>(QStringLiteral("Menu"), QStringLiteral("Menu")));
    auto *item = static_cast<NotifyingMenuItem *>(
        menu->append(std::make_unique<NotifyingMenuItem>(QStringLiteral("Item"), QStringLiteral("Item"))));
    platform::MenuCommandTarget application;
    platform::MenuDispatcher dispatcher(&bar, &application);
    QMainWindow window;
    dispatcher.installMenuBar(&window);

    // An item without handlers stays disabled, and choosing it fails.
    dispatcher.runEnablingPass(&window);
    EXPECT_FALSE(item->enabled());
    EXPECT_FALSE(dispatcher.choose(QStringLiteral("Item"), &window));

    auto handler = std::make_shared<RecordingHandler>();
    item->AddHandler(handler);
    dispatcher.runEnablingPass(&window);
    EXPECT_TRUE(item->enabled());
    // The pass also updates the Qt action made for the item.
    EXPECT_TRUE(dispatcher.actionFor(&window, QStringLiteral("Item"))->isEnabled());
    EXPECT_TRUE(dispatcher.choose(QStringLiteral("Item"), &window));
    EXPECT_EQ(handler->actions, 1);

    handler->claims = false;
    // No explicit pass runs before this choice, yet it fails and the action count stays 1, so
    // choose does not act on the claim left by the earlier pass.
    EXPECT_FALSE(dispatcher.choose(QStringLiteral("Item"), &window));
    EXPECT_EQ(handler->actions, 1);
}
