#pragma once

#include "mainwindow/AvoidClickWord.h"

#include <QByteArray>
#include <QColor>
#include <QElapsedTimer>
#include <QTextEdit>

#include <functional>

// The results view: a read-only styled text view that turns a click on an
// entry's link text into a web or image search for that entry's headword
// and a double-click on a word into a lookup of that word.
//
// Positions are character offsets from 0 as the document counts them; the
// style table's UTF-8 byte offsets are converted in setTextAndStyle only.
class Select_Clicked_Word : public QTextEdit {
    Q_OBJECT
public:
    // What a link click or a double-click asks of the window.
    enum class LinkKind { Correction = 1, WebSearch = 2, ImageSearch = 3 };

    explicit Select_Clicked_Word(QWidget *parent = nullptr);

    // The colour in which link texts report (the lookup's RGB(146,146,147)
    // stored as 16-bit channels and read back divided by 257).
    static QColor searchLinkColor() { return QColor(145, 145, 146); }
    static QColor correctionLinkColor() { return QColor(146, 146, 146); }

    // Replaces text and styles. text is the result text (CR line ends),
    // style the style table of the lookup; a table that does not decode
    // leaves the text plain. Scrolls to the top.
    void setTextAndStyle(const QString &text, const QByteArray &style);
    // The text as the view counts it (line ends as one character each).
    QString Text() const;
    int textLength() const;

    // Caret and selection.
    int selStart() const;
    int selLength() const;
    void setCaret(int position);
    void setSelection(int start, int length);
    void selectAll();

    // The colour of the character after the caret; invalid at the end.
    QColor selTextColor() const;
    // "&hRRGGBB" of selTextColor(), as the link tests compare it.
    QString selTextColorText() const;

    // True when c does not belong to a word.
    static bool isNotAletter(QChar c);
    // The word around caret p: [start, start + length).
    static void wordBounds(const QString &text, int p, int *start, int *length);

    // The link tests at caret p; on success the caret stays at p + 1.
    bool Verify(int p);
    bool Verify2(int p);

    // Number of "] G" (web and image links) or "] S" (correction links)
    // markers beginning before caret p whose marker letter is drawn in a
    // link colour: markers inside other text (a book name) are not counted.
    int entryNumberAt(int p, QChar letter) const;

    void selectWord(bool isLink, int kind);

    // Held while the view is written or a find moves the selection: the
    // selection changes then are not clicks.
    AvoidClickWord avoidClickWord;
    bool SelByKey = false;
    bool doppioclick = false;
    int startLetter = 0;

    // Called for a link click with the entry number (from 1) and the link
    // kind, and for a double-click with the selected word.
    std::function<void(int entry, LinkKind kind)> onLink;
    std::function<void(const QString &word)> onWord;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void Event_SelChange();
    bool verifyColour(int p, const QColor &colour);
    bool caretColourIs(const QColor &colour) const;

    bool inner_ = false;   // our own caret moves start no selection handling
    QElapsedTimer lastClick_;
};
