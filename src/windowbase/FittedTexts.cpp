#include "windowbase/FittedTexts.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace FittedTexts {

namespace {

const char *const kAsIs = "fittedTextsAsIs";

// The room left between a widened control and the control beside it.
constexpr int kGap = 4;

// Hidden by the window, not only not shown yet.
bool hiddenByChoice(const QWidget *w)
{
    return w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden);
}

bool toFit(const QLabel *label)
{
    return !hiddenByChoice(label) && !leftAsIs(label) && !label->text().isEmpty();
}

QList<QWidget *> childControls(const QWidget *area)
{
    QList<QWidget *> controls;
    for (QWidget *w : area->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!w->isWindow())
            controls << w;
    return controls;
}

bool holdsTexts(const QWidget *container)
{
    return !qobject_cast<const QLabel *>(container) && !qobject_cast<const QPushButton *>(container)
        && (!container->findChildren<QLabel *>().isEmpty() || !container->findChildren<QPushButton *>().isEmpty());
}

// A control of a fixed size keeps the new one as fixed.
void setFrame(QWidget *w, const QRect &frame)
{
    if (w->geometry() == frame)
        return;
    if (w->minimumHeight() == w->maximumHeight())
        w->setFixedHeight(frame.height());
    if (w->minimumWidth() == w->maximumWidth())
        w->setFixedWidth(frame.width());
    w->setGeometry(frame);
}

// The frame of a control widened to the width it wants, within its rows
// as far as the next control or the margin of its nearer edge of the area:
// first to the one side, then to the other.
QRect widened(const QWidget *control, int wanted, bool leftFirst, const QList<QWidget *> &controls, int areaWidth)
{
    const QRect frame = control->geometry();
    int l = frame.x();
    int r = frame.x() + frame.width();
    const int margin = std::max(0, std::min(l, areaWidth - r));
    int leftmost = std::min(l, margin);
    int rightmost = std::max(r, areaWidth - margin);
    for (const QWidget *other : controls) {
        const QRect o = other->geometry();
        const bool inItsRows = o.y() < frame.y() + frame.height() && o.y() + o.height() > frame.y();
        if (other == control || hiddenByChoice(other) || !inItsRows)
            continue;
        if (o.x() >= r)
            rightmost = std::max(r, std::min(rightmost, o.x() - kGap));
        else if (o.x() + o.width() <= l)
            leftmost = std::min(l, std::max(leftmost, o.x() + o.width() + kGap));
    }
    int missing = wanted - (r - l);
    const auto toTheLeft = [&] {
        const int take = std::max(0, std::min(missing, l - leftmost));
        l -= take;
        missing -= take;
    };
    const auto toTheRight = [&] {
        const int take = std::max(0, std::min(missing, rightmost - r));
        r += take;
        missing -= take;
    };
    if (leftFirst) {
        toTheLeft();
        toTheRight();
    } else {
        toTheRight();
        toTheLeft();
    }
    return QRect(l, frame.y(), r - l, frame.height());
}

// A label that does not wrap widened to the width of its text; a text
// still too wide wraps.
QRect widenedLabel(QLabel *label, const QList<QWidget *> &controls, int areaWidth)
{
    if (label->wordWrap())
        return label->geometry();
    const int wanted = label->sizeHint().width();
    const QRect frame = widened(label, wanted, label->alignment() & Qt::AlignRight, controls, areaWidth);
    if (frame.width() < wanted)
        label->setWordWrap(true);
    return frame;
}

int captionWidth(const QPushButton *button)
{
    return button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
}

int neededHeight(const QLabel *label, int width)
{
    return label->wordWrap() ? label->heightForWidth(width) : label->sizeHint().height();
}

// A control whose frame the fitting changes: where it stood, the frame it
// needs before it moves down.
struct Grower {
    QWidget *control;
    QRect was;
    QRect needs;
    int delta = 0;   // how much further down its bottom comes
};

// Fits the controls of the area; returns how much higher the area must be.
int extraHeight(QWidget *area)
{
    const QList<QWidget *> controls = childControls(area);
    QList<Grower> growers;
    for (QWidget *control : controls) {
        const QRect was = control->geometry();
        if (auto *label = qobject_cast<QLabel *>(control)) {
            if (!toFit(label) || fits(label))
                continue;
            QRect needs = widenedLabel(label, controls, area->width());
            needs.setHeight(std::max(was.height(), neededHeight(label, needs.width())));
            growers.append({control, was, needs});
        } else if (auto *button = qobject_cast<QPushButton *>(control)) {
            if (!fits(button)) {
                const int wanted = was.width() + captionWidth(button) - captionRoom(button).width();
                setFrame(button, widened(button, wanted, false, controls, area->width()));
            }
        } else if (holdsTexts(control)) {
            if (const int extra = extraHeight(control); extra > 0)
                growers.append({control, was, was.adjusted(0, 0, 0, extra)});
        }
    }
    if (growers.isEmpty())
        return 0;

    // How far what stands at y moves down: as far as the furthest bottom of
    // a grown control above it.
    std::sort(growers.begin(), growers.end(), [](const Grower &a, const Grower &b) { return a.was.y() < b.was.y(); });
    const auto shiftAt = [&growers](int y) {
        int shift = 0;
        for (const Grower &g : growers)
            if (g.was.y() + g.was.height() <= y)
                shift = std::max(shift, g.delta);
        return shift;
    };
    for (Grower &g : growers) {
        const int top = g.was.y() + shiftAt(g.was.y());
        g.delta = top + g.needs.height() - (g.was.y() + g.was.height());
    }

    for (QWidget *control : controls) {
        const QRect was = control->geometry();
        const auto grown = std::find_if(growers.cbegin(), growers.cend(),
                                        [control](const Grower &g) { return g.control == control; });
        const int top = was.y() + shiftAt(was.y());
        if (grown != growers.cend()) {
            setFrame(control, QRect(grown->needs.x(), top, grown->needs.width(), grown->needs.height()));
            continue;
        }
        // A panel behind grown labels grows with them.
        const bool holdsGrown = std::any_of(growers.cbegin(), growers.cend(), [&was](const Grower &g) {
            return was.contains(g.was);
        });
        const int bottom = was.y() + was.height() + (holdsGrown ? shiftAt(was.y() + was.height()) : shiftAt(was.y()));
        setFrame(control, QRect(was.x(), top, was.width(), bottom - top));
    }
    return shiftAt(area->height());
}

// Fits again whenever the area shows and whenever a control asks for room
// while it shows.
class Refitter : public QObject {
public:
    explicit Refitter(QWidget *area) : QObject(area), area_(area) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Show && watched == area_) || event->type() == QEvent::LayoutRequest)
            fit(area_);
        return false;
    }

private:
    QPointer<QWidget> area_;
};

} // namespace

bool fits(const QLabel *label)
{
    if (!toFit(label))
        return true;
    const QSize size = label->size();
    if (label->wordWrap())
        return label->heightForWidth(size.width()) <= size.height();
    const QSize hint = label->sizeHint();
    return hint.width() <= size.width() && hint.height() <= size.height();
}

QRect captionRoom(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    if (button->autoDefault() || button->isDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
}

bool fits(const QPushButton *button)
{
    if (hiddenByChoice(button) || button->text().isEmpty())
        return true;
    return captionWidth(button) <= captionRoom(button).width();
}

void fit(QWidget *area)
{
    if (!area)
        return;
    const int extra = extraHeight(area);
    if (extra <= 0)
        return;
    const QSize size(area->width(), area->height() + extra);
    if (area->minimumSize() == area->maximumSize())
        area->setFixedSize(size);
    else
        area->resize(size);
    // The windows that hold the area take its new size at once.
    for (QWidget *w = area->parentWidget(); w; w = w->parentWidget())
        if (QLayout *layout = w->layout())
            layout->activate();
}

void keepFitted(QWidget *area)
{
    auto *refitter = new Refitter(area);
    area->installEventFilter(refitter);
    for (QWidget *w : area->findChildren<QWidget *>())
        if (!w->isWindow() && holdsTexts(w))
            w->installEventFilter(refitter);
}

void leaveAsIs(QLabel *label)
{
    label->setProperty(kAsIs, true);
}

bool leftAsIs(const QLabel *label)
{
    return label->property(kAsIs).toBool();
}

} // namespace FittedTexts
