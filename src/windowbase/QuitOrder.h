#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

// The order in which the program's windows end when it quits. All of them
// close first, then all of them are deleted, both in this order: every
// other window (only those on screen close: a hidden one has nothing to
// keep), then the windows named with then(), in the order named, each
// closed whether on screen or not. Both steps run while the services the
// windows were handed are alive (WindowServices).
class QuitOrder {
public:
    // A window that ends after the others; `close` closes it for quit
    // (QWidget::close when empty). A null window is skipped.
    QuitOrder &then(QWidget *window, std::function<void()> close = {});

    void closeAll() const;
    // Deletes every program window without a parent (a window with one
    // goes with its parent; popups and tooltips are not the program's).
    // Never from inside one of their own events.
    void deleteAll() const;

private:
    struct Last {
        QPointer<QWidget> window;
        std::function<void()> close;
    };
    bool isNamed(const QWidget *window) const;

    QList<Last> last_;
};
