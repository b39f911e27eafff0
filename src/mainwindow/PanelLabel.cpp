#include "mainwindow/PanelLabel.h"

#include "links/LinkLabel.h"
#include "platform/core/ToolTipText.h"
#include "windowbase/GreyLabel.h"

#include <QMouseEvent>

PanelLabel::PanelLabel(int index, const QString &text, QWidget *parent) : QLabel(text, parent), index_(index)
{
    setTextFormat(Qt::PlainText);
    // Moves are reported with no button held too.
    setMouseTracking(true);
}

void PanelLabel::setGrey(const QColor &grey)
{
    grey_ = grey;
    GreyLabel::showIn(this, grey_);
}

void PanelLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && grey_.isValid())
        GreyLabel::showIn(this, grey_);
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
    QLabel::enterEvent(event);
    emit mouseEnter(this);
}

void PanelLabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    emit mouseExit(this);
}

void PanelLabel::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMove(this);
    QLabel::mouseMoveEvent(event);
}

void PanelLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit mouseDown(this);
    // The press is not claimed: it goes on to the panel behind the label.
    QLabel::mousePressEvent(event);
}
