#include "windowbase/GreyLabel.h"

#include "resources/Contrast.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QTextDocument>

#include <algorithm>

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
    // (The label's own change of colour leaves what it was chosen for.)
    const bool looksNew = event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange;
    if (looksNew && grey_.isValid() && shownNow() != shown_)
        showGrey();
}

void GreyLabel::paintEvent(QPaintEvent *event)
{
    // A new text or size is drawn anew: its colour is chosen for it first.
    if (grey_.isValid() && shownNow() != shown_)
        showGrey();
    QLabel::paintEvent(event);
}

GreyLabel::Shown GreyLabel::shownNow() const
{
    return {grey_, palette().color(QPalette::Window), text(), size(), font()};
}

void GreyLabel::showGrey()
{
    if (!grey_.isValid())
        return;
    shown_ = shownNow();
    const QColor &page = shown_.page;
    QColor colour = colourOn(grey_, page);
    // A rich text is not drawn as plain text: its grey is taken as it is.
    const bool plain = textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text()));
    if (Contrast::isDarkPage(page) && plain) {
        // A step lighter until the text's brightest pixel reads (a label
        // that draws no pixel, empty or without room, has nothing to read).
        for (QColor drawn = brightestDrawn(colour, page);
             drawn != page && Contrast::ratio(drawn, page) < kReadable && colour != QColor(Qt::white);
             drawn = brightestDrawn(colour, page)) {
            colour = QColor(std::min(colour.red() + 1, 255), std::min(colour.green() + 1, 255),
                            std::min(colour.blue() + 1, 255));
        }
    }
    QPalette p = palette();
    if (p.color(QPalette::WindowText) == colour)
        return;
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

QColor GreyLabel::brightestDrawn(const QColor &colour, const QColor &page) const
{
    // Drawn as QLabel draws a plain text: in the contents, within the
    // margin and the indent, aligned.
    QRect area = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    if (indent() > 0) {
        const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
        area.adjust(align & Qt::AlignLeft ? indent() : 0, align & Qt::AlignTop ? indent() : 0,
                    align & Qt::AlignRight ? -indent() : 0, align & Qt::AlignBottom ? -indent() : 0);
    }
    const qreal ratio = devicePixelRatioF();
    QImage image(size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(page);
    {
        QPainter painter(&image);
        painter.setFont(font());
        QPalette p = palette();
        p.setColor(foregroundRole(), colour);
        const int flags = int(alignment()) | (wordWrap() ? int(Qt::TextWordWrap) : 0);
        style()->drawItemText(&painter, area, flags, p, isEnabled(), text(), foregroundRole());
    }
    const QRgb pagePixel = page.rgb();
    QRgb brightest = pagePixel;
    double most = Contrast::luminance(page);
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == pagePixel || line[x] == brightest)
                continue;
            const double l = Contrast::luminance(QColor::fromRgb(line[x]));
            if (l > most) {
                most = l;
                brightest = line[x];
            }
        }
    }
    return QColor::fromRgb(brightest);
}
