#pragma once

#include "windowbase/GreyLabel.h"

#include <QString>

// One label of the row under the results view: number 0 is the status
// label, 1 to 12 are the links panel's link labels. A link label keeps its
// link text (the caption, CR, CR and the address; empty when its slot has no
// link) and shows only the caption, as plain text, ending in an ellipsis
// where it is wider than the label; its tooltip is shown as plain text too.
// Every label reports the pointer entering, moving over, leaving and
// pressing it, so that the window can set the pointer's shape
// and open the link. The status label shows its text in a grey of its own
// (setGrey), readable on a dark page as well.
class PanelLabel : public GreyLabel {
    Q_OBJECT
public:
    PanelLabel(int index, const QString &text, QWidget *parent);

    int index() const { return index_; }

    // The link text and the tooltip of a link file's slot.
    void setLink(const QString &linkText, const QString &toolTip);
    const QString &linkText() const { return linkText_; }

signals:
    void mouseDown(PanelLabel *label);
    void mouseEnter(PanelLabel *label);
    void mouseMove(PanelLabel *label);
    void mouseExit(PanelLabel *label);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int index_;
    QString linkText_;
};
