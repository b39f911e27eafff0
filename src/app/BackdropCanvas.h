#pragma once

#include "resources/ResourceItems.h"

#include <QWidget>

// A canvas that shows a picture as its backdrop, at its own size from the
// top-left corner, over a white ground. A null or missing picture leaves
// the ground plain.
class BackdropCanvas : public QWidget {
    Q_OBJECT
public:
    explicit BackdropCanvas(QWidget *parent = nullptr);

    void setBackdrop(ResourceItems::Picture picture);
    const ResourceItems::Picture &backdrop() const { return backdrop_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ResourceItems::Picture backdrop_;
};
