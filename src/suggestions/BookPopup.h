#pragma once

#include <QComboBox>

class QStyleOptionComboBox;

// The new-entry window's popup menu of the books. A book name wider than
// the popup is shown cut with an ellipsis, the whole name in the popup's
// tooltip; the open list shows every name whole.
class BookPopup : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    // The text the popup shows for the chosen book.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QStyleOptionComboBox styleOption() const;
};
