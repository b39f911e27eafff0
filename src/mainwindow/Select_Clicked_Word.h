#pragma once

#include "dictionary/ResultLinks.h"
#include "mainwindow/AvoidClickWord.h"

#include <QByteArray>
#include <QTextEdit>
#include <QTextFormat>

#include <functional>
#include <optional>

// The results view: a read-only styled text view that turns a click on an
// entry's link text into a web or image search for that entry's headword
// (or its correction) and a double-click on a word into a lookup of that
// word. Its page is white and its plain text black, whatever the desktop's
// palette: the colours of the styles are made to be read on that page.
//
// The link texts are marked as the style table is taken: each character of
// a link carries its kind and entry in its format, and a click reads them
// back from the character under the pointer.
//
// Positions are character offsets from 0 as the document counts them; the
// style table's UTF-8 byte offsets are converted in setTextAndStyle only.
class Select_Clicked_Word : public QTextEdit {
    Q_OBJECT
public:
    using LinkKind = ResultLinks::LinkKind;
    using Link = ResultLinks::Link;

    // The character format properties of a link's characters: its kind
    // (LinkKind as a number) and its entry, from 1.
    static constexpr int kLinkKindProperty = QTextFormat::UserProperty + 1;
    static constexpr int kLinkEntryProperty = QTextFormat::UserProperty + 2;

    explicit Select_Clicked_Word(QWidget *parent = nullptr);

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

    // True when c does not belong to a word.
    static bool isNotAletter(QChar c);
    // The word around caret p: [start, start + length).
    static void wordBounds(const QString &text, int p, int *start, int *length);

    // The link drawn at a point of the viewport; none off the link texts.
    std::optional<Link> linkAt(const QPoint &point) const;

    // Held while the lookup runs (it writes the view) and while a find
    // moves the selection: clicks then do nothing.
    AvoidClickWord avoidClickWord;

    // Called for a click on a link with its entry number (from 1) and kind,
    // and for a double-click with the word under it.
    std::function<void(int entry, LinkKind kind)> onLink;
    std::function<void(const QString &word)> onWord;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void openLinkAt(const QPoint &point);
    void lookUpWordAt(int position);
};
