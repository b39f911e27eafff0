#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QSize>
#include <QString>

// A label in a grey of its own, chosen for a light page: a caption, a
// legend or a note set apart from the body text. On a light page it shows
// that grey. On a dark page (one on which white reads better than black),
// where the grey may read poorly, it shows a lighter grey in which its text,
// as drawn, reads at 4.5:1 or more (the WCAG level for normal text) at its
// brightest pixel: a small text's strokes, smoothed at their edges, may
// cover no pixel whole and never show the grey itself. Its page is its
// Window colour (what its parent shows, unless set on the label), and it
// takes its colour anew whenever its palette, its font, its size or its
// text changes. Without a grey (none given, or not yet) it shows the
// palette's text colour, as any label.
class GreyLabel : public QLabel {
    Q_OBJECT
public:
    explicit GreyLabel(const QString &text, QWidget *parent = nullptr);
    GreyLabel(const QColor &grey, const QString &text, QWidget *parent = nullptr);

    void setGrey(const QColor &grey);

    // The darkest colour, no darker than grey, that reads on page at 4.5:1
    // or more; on a light page, grey itself.
    static QColor colourOn(const QColor &grey, const QColor &page);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // What the label's colour was chosen for.
    struct Shown {
        QColor grey;
        QColor page;
        QString text;
        QSize size;
        QFont font;
        bool operator==(const Shown &) const = default;
    };

    Shown shownNow() const;
    // Gives the label the colour of its grey on its page.
    void showGrey();
    // The brightest pixel of the label's text drawn in colour on page.
    QColor brightestDrawn(const QColor &colour, const QColor &page) const;

    QColor grey_;
    Shown shown_;
};
