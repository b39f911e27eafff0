#pragma once

#include <QComboBox>

class QStyleOptionComboBox;

// A popup menu whose closed face shows a row wider than itself cut with an
// ellipsis, as its open list does, rather than cut off in the middle of a
// letter; the whole row is then the popup's tooltip. The popup menus of
// book names use it.
class ElidingPopup : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    // The text the closed popup shows for the chosen row.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QStyleOptionComboBox styleOption() const;
};
