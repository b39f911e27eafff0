#pragma once

#include <QPointer>

#include <utility>

// The accessor of a window of which at most one is open: instance() returns
// the open window or makes a new one, existing() returns the open window
// or nullptr and never makes one (for callers that only mean to close or
// update an open window). A window ends its instance by being deleted.
// The pointer only finds the window: the application object owns it and,
// at the end of the run, deletes it with every other window (QuitOrder),
// before the services it was handed, so no window outlives a run. That
// sweep reaches every top-level window without a parent, shown or hidden,
// whether made here or not; a window made with a parent goes with its
// parent, and popups and tooltips are left to whoever opened them.
//
//   class UnfoundWD : public QMainWindow, public SingleWindow<UnfoundWD> {
//       friend SingleWindow<UnfoundWD>;
//       explicit UnfoundWD(const WindowServices &services);
//   };
template <class Window>
class SingleWindow {
public:
    template <class... Args>
    static Window *instance(Args &&...args)
    {
        if (Window *open = slot().data())
            return open;
        auto *window = new Window(std::forward<Args>(args)...);
        slot() = window;
        return window;
    }

    static Window *existing() { return slot(); }

private:
    static QPointer<Window> &slot()
    {
        static QPointer<Window> window;
        return window;
    }
};
