#include "mainwindow/PanelLabel.h"

#include "links/LinkLabel.h"
#include "platform/core/ToolTipText.h"

#include <QMouseEvent>

PanelLabel::PanelLabel(int index, const QString &text, QWidget *parent) : GreyLabel(text, parent), index_(index)
{
    setTextFormat(Qt::PlainText);
    // Moves are reported with no button held too.
    setMouseTracking(true);
}

void PanelLabel::setLink(const QString &linkText, const QString &toolTip)
{
    linkText_ = linkText;
    // A caption wider than the label ends in an ellipsis instead of being
    // cut off in the middle of a letter.
    setText(fontMetrics().elidedText(links::linkCaption(linkText), Qt::ElideRight, width()));
    // A link file is the user's to write: its tooltip is shown as it
    // stands, never read as markup.
    setToolTip(platform::toolTipMarkup(toolTip));
}

void PanelLabel::enterEvent(QEnterEvent *event)
{
    GreyLabel::enterEvent(event);
    emit mouseEnter(this);
}

void PanelLabel::leaveEvent(QEvent *event)
{
    GreyLabel::leaveEvent(event);
    emit mouseExit(this);
}

void PanelLabel::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMove(this);
    GreyLabel::mouseMoveEvent(event);
}

void PanelLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit mouseDown(this);
    // The press is not claimed: it goes on to the panel behind the label.
    GreyLabel::mousePressEvent(event);
}
