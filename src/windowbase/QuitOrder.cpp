#include "windowbase/QuitOrder.h"

#include <QApplication>

QuitOrder &QuitOrder::then(QWidget *window, std::function<void()> close)
{
    if (window)
        last_.append({window, std::move(close)});
    return *this;
}

bool QuitOrder::isNamed(const QWidget *window) const
{
    for (const Last &l : last_)
        if (l.window == window)
            return true;
    return false;
}

void QuitOrder::closeAll() const
{
    // A window's close may close or delete another: each is checked again
    // before its turn.
    QList<QPointer<QWidget>> others;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!isNamed(w) && w->isVisible() && w->windowType() != Qt::Desktop)
            others.append(w);
    for (const QPointer<QWidget> &w : others)
        if (QWidget *window = w.data(); window && window->isVisible())
            window->close();
    for (const Last &l : last_) {
        QWidget *window = l.window.data();
        if (!window)
            continue;
        if (l.close)
            l.close();
        else
            window->close();
    }
}

void QuitOrder::deleteAll() const
{
    // Popups and tooltips belong to whoever opened them (a menu, a
    // completer, Qt's tooltip), not to the program.
    QList<QPointer<QWidget>> others;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (!w->parentWidget() && !isNamed(w) && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop)
            others.append(w);
    }
    for (const QPointer<QWidget> &w : others)
        delete w.data();
    for (const Last &l : last_)
        delete l.window.data();
}
