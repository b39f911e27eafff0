#pragma once

#include <QColor>
#include <QLabel>

// A label in a grey of its own, chosen for a light page: a caption, a
// legend or a note set apart from the body text. On a light page it shows
// that grey. On a dark page (one on which white reads better than black),
// where the grey may read poorly, it shows a lighter grey that reads at
// 4.5:1 or more (the WCAG level for normal text). Its page is its Window
// colour (what its parent shows, unless set on the label), and it takes
// its colour anew whenever its palette changes.
class GreyLabel : public QLabel {
    Q_OBJECT
public:
    GreyLabel(const QColor &grey, const QString &text, QWidget *parent = nullptr);

    // The colour in which the label shows grey on page.
    static QColor colourOn(const QColor &grey, const QColor &page);
    // Gives a label (this one, or a label of another kind that keeps a grey
    // of its own) the colour of grey on its page; called again whenever its
    // palette changes.
    static void showIn(QLabel *label, const QColor &grey);

protected:
    void changeEvent(QEvent *event) override;

private:
    const QColor grey_;
};
