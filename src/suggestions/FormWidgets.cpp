/*
 * Stateless helpers the suggestion windows share: derived fonts, a place centred on the primary
 * screen, fixed-position labels and an enable switch that first moves the focus away.
 */
#include "suggestions/FormWidgets.h"

#include "prefs/Settings.h"
#include "windowbase/GreyLabel.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <algorithm>

namespace FormWidgets {

QFont smallFont(const QFont &base)
{
    // Only point-sized fonts shrink: a font set in pixels reports -1 and comes back unchanged. An
    // 11-point font gives 9, and an 8-point one gives 7 rather than 6.
    QFont small = base;
    if (small.pointSizeF() > 0)
        small.setPointSizeF(std::max(7.0, small.pointSizeF() - 2));
    return small;
}

QFont resultsFont(const Settings &settings, const QFont &fallback)
{
    QFont font = fallback;
    if (const QString name = settings.resultsFont(); !name.isEmpty())
        font.setFamily(name);
    if (const int size = settings.resultsSize(); size > 0)
        font.setPixelSize(size);
    return font;
}

QPoint centredOnMainScreen(const QSize &size)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no primary screen the result is the point (0, 0).
    if (!screen)
        return {};
    const QRect area = screen->availableGeometry();
    return {area.left() + std::max(0, (area.width() - size.width()) / 2),
            area.top() + std::max(0, (area.height() - size.height()) / 2)};
}

QLabel *label(QWidget *parent, const QRect &geometry, const QString &text, const QFont &font, const QColor &grey)
{
    QLabel *l = grey.isValid() ? new GreyLabel(grey, text, parent) : new QLabel(text, parent);
    l->setGeometry(geometry);
    l->setFont(font);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

void setEnabled(QWidget *control, bool enabled)
{
    // The control must have a parent widget when it is disabled while it holds the focus.
    if (!enabled && control->hasFocus())
        control->parentWidget()->setFocus();
    control->setEnabled(enabled);
}

} // namespace FormWidgets
