/*
 * Draws a combo box's closed face in two passes, frame then label, so that the label can use a
 * text elided on the right to fit the style's edit field. The full text is offered as a tooltip
 * only while elision shortens it.
 */
#include "windowbase/ElidingPopup.h"

#include "platform/core/ToolTipText.h"

#include <QHelpEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>

QStyleOptionComboBox ElidingPopup::styleOption() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return option;
}

QString ElidingPopup::shownText() const
{
    const QStyleOptionComboBox option = styleOption();
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    return fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width());
}

void ElidingPopup::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option = styleOption();
    // The frame is drawn with the unchanged option; only the label pass gets the shortened text.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

bool ElidingPopup::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QComboBox::event(event);
    // Elision is worked out again when the tooltip is asked for, so a resize or font change
    // counts. Returning true keeps the base class from showing a tooltip of its own.
    if (shownText() != currentText())
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), platform::toolTipMarkup(currentText()), this);
    else
        QToolTip::hideText();
    return true;
}
