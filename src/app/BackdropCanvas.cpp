/*
 * Paints the page colour over the whole canvas, then the backdrop at its own size from the
 * top-left.
 */
#include "app/BackdropCanvas.h"

#include "windowbase/LightPage.h"

#include <QPainter>

BackdropCanvas::BackdropCanvas(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BackdropCanvas::setBackdrop(ResourceItems::Picture picture)
{
    backdrop_ = std::move(picture);
    update();
}

void BackdropCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Opaque painting means each pixel must be drawn here.
    painter.fillRect(rect(), LightPage::page());
    if (backdrop_ && !backdrop_->isNull())
        painter.drawImage(QPointF(0, 0), *backdrop_);
}
