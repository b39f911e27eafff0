#pragma once

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>

#include <string>

namespace testsupport {

// The application's font while the object lives: the desktop's at a larger
// size, as a desktop set to large text gives it. The font before comes
// back after, for the tests that follow.
class LargerApplicationFont {
public:
    explicit LargerApplicationFont(qreal points) : before_(QApplication::font())
    {
        QFont larger = before_;
        larger.setPointSizeF(points);
        QApplication::setFont(larger);
        QCoreApplication::processEvents();
    }
    ~LargerApplicationFont()
    {
        QApplication::setFont(before_);
        QCoreApplication::processEvents();
    }
    LargerApplicationFont(const LargerApplicationFont &) = delete;
    LargerApplicationFont &operator=(const LargerApplicationFont &) = delete;

private:
    QFont before_;
};

// A GTK font of 13 points, against Qt's default of 9.
constexpr qreal kLargerPoints = 13;

// Where a control reaches outside a widget that holds it, up to its
// window, a page counting as large as its stack; empty when it does not.
inline std::string outside(const QWidget *control)
{
    for (const QWidget *inner = control; !inner->isWindow(); inner = inner->parentWidget()) {
        const QWidget *holder = inner->parentWidget();
        // A page takes the whole of its stack when it shows.
        if (qobject_cast<const QStackedWidget *>(holder))
            continue;
        const QWidget *stack = holder->parentWidget();
        const QRect area = qobject_cast<const QStackedWidget *>(stack) ? stack->rect() : holder->rect();
        if (!area.contains(inner->geometry()))
            return inner->objectName().toStdString() + " reaches outside " + holder->objectName().toStdString();
    }
    return {};
}

// Where a label's text does not fit: its lines (wrapped at its width when
// it wraps) higher than its contents, a line wider when it does not wrap,
// or the label outside its window. Empty when it fits.
inline std::string misfit(const QLabel *label)
{
    const QRect room = label->contentsRect();
    const QFontMetrics metrics(label->font());
    const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QRect text = metrics.boundingRect(QRect(0, 0, label->wordWrap() ? room.width() : 100000, 100000), flags,
                                            label->text());
    std::string where = label->objectName().toStdString() + " \"" + label->text().left(30).toStdString() + "\"";
    if (text.height() > room.height())
        return where + ": its lines are " + std::to_string(text.height()) + " high in "
            + std::to_string(room.height());
    if (text.width() > room.width())
        return where + ": a line is " + std::to_string(text.width()) + " wide in " + std::to_string(room.width());
    if (const std::string out = outside(label); !out.empty())
        return where + ": " + out;
    return {};
}

// Where a button's caption is wider than the room its style draws it in,
// or the button reaches outside its window. Empty when it fits.
inline std::string misfit(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    if (button->autoDefault() || button->isDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const int caption = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
    const std::string where = button->objectName().toStdString() + " \"" + button->text().toStdString() + "\"";
    if (caption > room.width())
        return where + ": its caption is " + std::to_string(caption) + " wide in " + std::to_string(room.width());
    if (const std::string out = outside(button); !out.empty())
        return where + ": " + out;
    return {};
}

} // namespace testsupport
