#include "mainwindow/PanelLabel.h"

#include "links/LinkLabel.h"

#include <QMouseEvent>

PanelLabel::PanelLabel(int index, const QString &text, QWidget *parent) : QLabel(text, parent), index_(index)
{
    setTextFormat(Qt::PlainText);
    // Moves are reported with no button held too.
    setMouseTracking(true);
}

void PanelLabel::setLink(const QString &linkText, const QString &toolTip)
{
    linkText_ = linkText;
    setText(links::linkCaption(linkText));
    // A link file is the user's to write: its tooltip is shown as it
    // stands, on one line, never read as markup.
    setToolTip(toolTip.isEmpty() ? QString()
                                 : QStringLiteral("<p style='white-space:pre'>") + toolTip.toHtmlEscaped()
                                       + QStringLiteral("</p>"));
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
