#include "windowbase/GreyLabel.h"

#include "resources/Contrast.h"

#include <QEvent>
#include <QPalette>

namespace {

constexpr double kReadable = 4.5;

} // namespace

GreyLabel::GreyLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {}

GreyLabel::GreyLabel(const QColor &grey, const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setGrey(grey);
}

void GreyLabel::setGrey(const QColor &grey)
{
    grey_ = grey;
    showGrey();
}

QColor GreyLabel::colourOn(const QColor &grey, const QColor &page)
{
    return Contrast::raised(grey, page, kReadable);
}

void GreyLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        showGrey();
}

void GreyLabel::showGrey()
{
    if (!grey_.isValid())
        return;
    QPalette p = palette();
    const QColor colour = colourOn(grey_, p.color(QPalette::Window));
    if (p.color(QPalette::WindowText) == colour)
        return;
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}
