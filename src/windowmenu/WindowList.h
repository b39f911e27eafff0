#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

// The program's windows from front to back, kept from Qt's events: a
// window that is activated or shown comes to the front. Only visible
// windows count (a minimized window is still visible); menus, pop-ups and
// tool tips are no windows here. A tool window (the mini window) floats:
// it counts, but is never the front non-floating window.
class WindowList : public QObject {
    Q_OBJECT
public:
    // The one list of the application, made on first use.
    static WindowList &instance();

    int count() const;
    // Window i from the front (0 the frontmost); nullptr out of range.
    QWidget *window(int index) const;
    QList<QWidget *> frontToBack() const;
    // The frontmost window that does not float; nullptr when none.
    QWidget *frontNonFloatingWindow() const;

    static bool isListed(const QWidget *widget);
    static bool isFloating(const QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WindowList();
    void toFront(QWidget *window);

    QList<QPointer<QWidget>> order_;
};
