#pragma once

#include <QColor>
#include <QLabel>

// A label in a grey of its own, chosen for a light page: a caption, a
// legend or a note set apart from the body text. On a light page it shows
// that grey. On a dark page (one on which white reads better than black),
// where the grey may read poorly, it shows a lighter grey that reads at
// 4.5:1 or more (the WCAG level for normal text). Its page is its Window
// colour (what its parent shows, unless set on the label), and it takes
// its colour anew whenever its palette changes. Without a grey (none given,
// or not yet) it shows the palette's text colour, as any label.
class GreyLabel : public QLabel {
    Q_OBJECT
public:
    explicit GreyLabel(const QString &text, QWidget *parent = nullptr);
    GreyLabel(const QColor &grey, const QString &text, QWidget *parent = nullptr);

    void setGrey(const QColor &grey);

    // The colour in which the label shows grey on page.
    static QColor colourOn(const QColor &grey, const QColor &page);

protected:
    void changeEvent(QEvent *event) override;

private:
    // Gives the label the colour of its grey on its page.
    void showGrey();

    QColor grey_;
};
