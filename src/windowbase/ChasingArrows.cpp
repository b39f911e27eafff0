/*
 * Draws a turning two-arrow busy indicator on a QProgressBar. A QBasicTimer runs only between
 * showEvent and hideEvent. Each tick advances step_ modulo kSteps and repaints, and paintEvent
 * draws both arrows at the angle the step gives. Timer events that are not its own go to the base
 * class.
 */
#include "windowbase/ChasingArrows.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>
#include <QtMath>

#include <algorithm>

namespace {

// Each arrow covers this much of the circle.
constexpr qreal kArrowDegrees = 120.0;

} // namespace

ChasingArrows::ChasingArrows(QWidget *parent) : QProgressBar(parent)
{
    // A range of 0 to 0 puts QProgressBar in its busy state, and its text is hidden because the
    // arrows replace the bar.
    setRange(0, 0);
    setTextVisible(false);
}

void ChasingArrows::showEvent(QShowEvent *event)
{
    QProgressBar::showEvent(event);
    // Starting the timer here means a hidden indicator gets no ticks; starting an active
    // QBasicTimer restarts it.
    timer_.start(kStepMs, this);
}

void ChasingArrows::hideEvent(QHideEvent *event)
{
    timer_.stop();
    QProgressBar::hideEvent(event);
}

void ChasingArrows::timerEvent(QTimerEvent *event)
{
    // Other timers on the widget keep the base class's handling.
    if (event->timerId() != timer_.timerId()) {
        QProgressBar::timerEvent(event);
        return;
    }
    // With 12 steps, each tick turns the arrows 30 degrees, one full turn every 960 ms.
    step_ = (step_ + 1) % kSteps;
    update();
}

void ChasingArrows::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    // The pen is an eighth of the smaller side, but at least 1.5 pixels: a 32-pixel side gets a
    // 4-pixel pen and a radius of 16 − 6 = 10.
    const qreal pen = std::max<qreal>(1.5, side / 8.0);
    const QPointF centre = QRectF(rect()).center();
    // The arrow heads stand out of the circle by a pen's width.
    const qreal radius = side / 2.0 - pen * 1.5;
    // Only a side of 4.5 pixels or less gives no positive radius, and then nothing is drawn.
    if (radius <= 0)
        return;
    const QColor colour = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    painter.setPen(QPen(colour, pen, Qt::SolidLine, Qt::FlatCap));
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    for (const qreal offset : {0.0, 180.0}) {
        // Degrees counter-clockwise from three o'clock; the arrows turn the
        // way their heads point.
        const qreal start = step_ * (360.0 / kSteps) + offset;
        // QPainter arcs take sixteenths of a degree: at step 3 the first arc starts at 90 degrees
        // (1440) and spans 1920.
        painter.drawArc(circle, qRound(start * 16), qRound(kArrowDegrees * 16));
        const qreal end = qDegreesToRadians(start + kArrowDegrees);
        // Screen y grows downward, hence the negated sines.
        const QPointF out(std::cos(end), -std::sin(end));   // away from the centre
        const QPointF ahead(-std::sin(end), -std::cos(end)); // along the circle
        const QPointF base = centre + radius * out;
        QPainterPath head;
        // The head is a triangle at the arc's end, with its tip 1.5 pens ahead along the circle
        // and its base 2.8 pens wide across it.
        head.moveTo(base + 1.5 * pen * ahead);
        head.lineTo(base + 1.4 * pen * out);
        head.lineTo(base - 1.4 * pen * out);
        head.closeSubpath();
        painter.fillPath(head, colour);
    }
}
