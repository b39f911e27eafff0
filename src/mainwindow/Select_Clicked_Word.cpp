#include "mainwindow/Select_Clicked_Word.h"

#include "dictionary/CStyleData.h"
#include "dictionary/FontRegistry.h"
#include "dictionary/Lookup.h"
#include "prefs/Settings.h"
#include "windowbase/LightPage.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <cmath>

namespace {

// Digits, hyphen, "@", ASCII letters and the Latin letters and ligatures
// that a word may hold; every other character ends a word (ß, æ, ø too).
const QString &wordCharacters()
{
    static const QString chars = QString::fromUtf8(
        "0123456789-@ABCDEFGHIJKLMNOPQRSTUVWXYZ-abcdefghijklmnopqrstuvwxyz-"
        "\xC3\x84\xC3\x85\xC3\x87\xC3\x89\xC3\x91\xC3\x96\xC3\x9C-"                 // ÄÅÇÉÑÖÜ
        "\xC3\xA1\xC3\xA0\xC3\xA2\xC3\xA4\xC3\xA3\xC3\xA5\xC3\xA7\xC3\xA9\xC3\xA8-"  // áàâäãåçéè
        "\xC3\xAA\xC3\xAB\xC3\xAD\xC3\xAC\xC3\xAE\xC3\xAF\xC3\xB1\xC3\xB3\xC3\xB2"   // êëíìîïñóò
        "\xC3\xB4\xC3\xB6\xC3\xB5\xC3\xBA\xC3\xB9\xC3\xBB\xC3\xBC"                   // ôöõúùûü
        "\xC3\x80\xC3\x83\xC3\x95\xC5\x92\xC5\x93\xC3\xBF\xC5\xB8-"                  // ÀÃÕŒœÿŸ
        "\xEF\xAC\x81\xEF\xAC\x82-"                                                 // ﬁﬂ
        "\xC3\x82\xC3\x8A\xC3\x81\xC3\x8B\xC3\x88\xC3\x8D\xC3\x8E\xC3\x8F\xC3\x8C"   // ÂÊÁËÈÍÎÏÌ
        "\xC3\x93\xC3\x94\xC3\x92\xC3\x9A\xC3\x9B\xC3\x99");                        // ÓÔÒÚÛÙ
    return chars;
}

// A line that begins with white space (the two spaces before a headword,
// the TAB and four spaces before a sense or a book line) stands indented
// by it; when it wraps, its further lines keep that indent, under its text
// rather than at the margin. The indent is measured as the layout places
// the white space: a TAB to the next tab stop, spaces in their own font.
void keepIndentsOnWrappedLines(QTextDocument *doc, QTextCursor &cursor)
{
    const qreal tabStop = doc->defaultTextOption().tabStopDistance();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        qreal indent = 0;
        bool inWhiteSpace = true;
        for (auto it = block.begin(); inWhiteSpace && !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QFontMetricsF metrics(fragment.charFormat().font().resolve(doc->defaultFont()));
            for (const QChar c : fragment.text()) {
                if (c == u'\t') {
                    indent = (std::floor(indent / tabStop) + 1) * tabStop;
                } else if (c == u' ') {
                    indent += metrics.horizontalAdvance(c);
                } else {
                    inWhiteSpace = false;
                    break;
                }
            }
        }
        if (indent <= 0)
            continue;
        QTextBlockFormat format = block.blockFormat();
        format.setLeftMargin(indent);
        format.setTextIndent(-indent);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
}

// The line between two entries stays one line at every text size and width
// of the view: it is not wrapped, and where it is wider than the view it is
// cut at the view's edge. Its right margin takes its own width back, so
// that the document stays as wide as the view: no part of the line lies
// beyond it to scroll to. The text keeps every character of the line.
void keepSeparatorsOnOneLine(QTextDocument *doc, QTextCursor &cursor)
{
    const QLatin1StringView separator(Lookup::kSeparatorLine);
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block.length() != separator.size() + 1 || block.text() != separator)
            continue;
        qreal width = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            width += QFontMetricsF(fragment.charFormat().font().resolve(doc->defaultFont()))
                         .horizontalAdvance(fragment.text());
        }
        QTextBlockFormat format = block.blockFormat();
        format.setNonBreakableLines(true);
        format.setRightMargin(-width);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
}

// A long line ends as far from the scroll bar as a headword begins from
// the view's left edge: the document's margin and the two spaces before
// the headword.
void keepRightMargin(QTextDocument *doc, const QFont &font)
{
    QTextFrameFormat frame = doc->rootFrame()->frameFormat();
    frame.setRightMargin(doc->documentMargin() + QFontMetricsF(font).horizontalAdvance(QStringLiteral("  ")));
    doc->rootFrame()->setFrameFormat(frame);
}

} // namespace

Select_Clicked_Word::Select_Clicked_Word(QWidget *parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setAcceptRichText(false);
    setTabChangesFocus(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The styles' colours are made for a light page: the view keeps one
    // under a desktop theme of dark pages, and its plain text black.
    LightPage::setOnView(this);
}

void Select_Clicked_Word::setTextAndStyle(const QString &text, const QByteArray &style)
{
    QTextDocument *doc = document();
    // Without a page size the document is not laid out: not while it
    // changes, nor to find where the caret was. Given its size back at the
    // end, it is laid out anew from the top, as any new document: what
    // shows at once, and the rest a step at a time while the program is
    // idle, instead of the whole text before anything shows.
    const QSizeF pageSize = doc->pageSize();
    doc->setPageSize(QSizeF(0, 0));
    doc->clear();
    QTextCursor cursor(doc);
    // One edit: the view lays the text out once, not once per styled run.
    cursor.beginEditBlock();
    QTextCharFormat plain;
    plain.setFont(font());
    cursor.setCharFormat(plain);

    QList<StyleTableRecord> records;
    if (style.isEmpty() || !CStyleData::decodeStyleTable(style, &records) || records.isEmpty()) {
        cursor.insertText(text);
    } else {
        // The runs count UTF-8 bytes; the document counts UTF-16 units. One
        // table from byte offset to position, built once for the text.
        const QByteArray utf8 = text.toUtf8();
        QList<int> positionOfByte(utf8.size() + 1, 0);
        int position = 0;
        int b = 0;
        for (const QChar *c = text.constData(), *end = c + text.size(); c < end; ++c) {
            char32_t code = c->unicode();
            int units = 1;
            if (c->isHighSurrogate() && c + 1 < end && (c + 1)->isLowSurrogate()) {
                code = QChar::surrogateToUcs4(*c, *(c + 1));
                units = 2;
            }
            const int bytes = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
            for (int k = 0; k < bytes && b + k <= utf8.size(); ++k)
                positionOfByte[b + k] = position;
            b += bytes;
            position += units;
            c += units - 1;
        }
        for (; b <= utf8.size(); ++b)
            positionOfByte[b] = position;
        auto toPosition = [&](qint64 byte) {
            return positionOfByte[int(std::clamp<qint64>(byte, 0, utf8.size()))];
        };

        // A decoded table's starts ascend, so the runs follow one another:
        // each is inserted with its format, any text before the first plain.
        FontRegistry &fonts = FontRegistry::instance();
        QList<ResultLinks::Run> runs;
        runs.reserve(records.size());
        int at = 0;
        for (qsizetype i = 0; i < records.size(); ++i) {
            const StyleTableRecord &r = records.at(i);
            const int from = toPosition(r.start);
            const int to = i + 1 < records.size() ? toPosition(records.at(i + 1).start)
                                                  : int(text.size());
            if (to <= from)
                continue;
            QTextCharFormat format;
            const QString family = fonts.fontName(r.fontFamilyId);
            if (!family.isEmpty())
                format.setFontFamilies({family});
            // Sizes are pixels on the screen. One that no screen shows (a
            // damaged or foreign table) leaves the view's own size: text
            // thousands of pixels high is neither readable nor quick to lay out.
            if (r.textSize >= Settings::kSmallestResultsSize && r.textSize <= Settings::kLargestResultsSize)
                format.setProperty(QTextFormat::FontPixelSize, int(r.textSize));
            format.setFontWeight((r.face & 1) ? QFont::Bold : QFont::Normal);
            format.setFontItalic((r.face & 2) != 0);
            format.setForeground(ResultLinks::reportedColour(r));
            if (from > at)
                cursor.insertText(text.mid(at, from - at), plain);
            cursor.insertText(text.mid(from, to - from), format);
            runs.append({from, to, ResultLinks::linksOf(r)});
            at = to;
        }
        if (at < text.size())
            cursor.insertText(text.mid(at), plain);

        // Each link's characters carry its kind and entry; what they are
        // drawn with stays as the runs gave it.
        for (const ResultLinks::LinkText &link : ResultLinks::linkTexts(text, runs)) {
            QTextCharFormat mark;
            mark.setProperty(kLinkKindProperty, int(link.link.kind));
            mark.setProperty(kLinkEntryProperty, link.link.entry);
            cursor.setPosition(link.from);
            cursor.setPosition(link.to, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(mark);
        }
    }
    keepIndentsOnWrappedLines(doc, cursor);
    keepSeparatorsOnOneLine(doc, cursor);
    keepRightMargin(doc, font());
    cursor.endEditBlock();
    QTextCursor top(doc);
    setTextCursor(top);
    verticalScrollBar()->setValue(0);
    doc->setPageSize(pageSize);
}

QString Select_Clicked_Word::Text() const
{
    return toPlainText();
}

int Select_Clicked_Word::textLength() const
{
    return std::max(0, document()->characterCount() - 1);
}

int Select_Clicked_Word::selStart() const
{
    return textCursor().selectionStart();
}

int Select_Clicked_Word::selLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void Select_Clicked_Word::setCaret(int position)
{
    setSelection(position, 0);
}

void Select_Clicked_Word::setSelection(int start, int length)
{
    const int n = textLength();
    start = std::clamp(start, 0, n);
    const int end = std::clamp(start + std::max(0, length), 0, n);
    QTextCursor c(document());
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void Select_Clicked_Word::selectAll()
{
    setCaret(0);
    setSelection(0, textLength());
}

bool Select_Clicked_Word::isNotAletter(QChar c)
{
    return !wordCharacters().contains(c);
}

void Select_Clicked_Word::wordBounds(const QString &text, int p, int *start, int *length)
{
    const int n = int(text.size());
    p = std::clamp(p, 0, n);
    // Characters are numbered from 1: character k is text[k - 1].
    int s = 0;
    for (int k = p; k >= 1; --k) {
        if (isNotAletter(text.at(k - 1))) {
            s = k;
            break;
        }
    }
    int e = n + 1;
    for (int k = p + 1; k <= n; ++k) {
        if (isNotAletter(text.at(k - 1))) {
            e = k;
            break;
        }
    }
    *start = s;
    *length = std::max(0, e - s - 1);
}

std::optional<Select_Clicked_Word::Link> Select_Clicked_Word::linkAt(const QPoint &point) const
{
    // The character under the point itself, not the caret place nearest to
    // it: a link begins with its first letter and ends with its last.
    const QPointF inDocument = QPointF(point) + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QTextFormat format = document()->documentLayout()->formatAt(inDocument);
    if (!format.hasProperty(kLinkKindProperty))
        return std::nullopt;
    return Link{LinkKind(format.intProperty(kLinkKindProperty)), format.intProperty(kLinkEntryProperty)};
}

void Select_Clicked_Word::openLinkAt(const QPoint &point)
{
    if (const std::optional<Link> link = linkAt(point); link && onLink)
        onLink(link->entry, link->kind);
}

void Select_Clicked_Word::lookUpWordAt(int position)
{
    if (position >= textLength())
        return;
    int start = 0;
    int length = 0;
    wordBounds(Text(), position, &start, &length);
    setSelection(start, length);
    if (onWord)
        onWord(textCursor().selectedText());
}

void Select_Clicked_Word::mousePressEvent(QMouseEvent *event)
{
    QTextEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && !avoidClickWord.isSet())
        openLinkAt(event->position().toPoint());
}

void Select_Clicked_Word::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QTextEdit::mouseDoubleClickEvent(event);
        return;
    }
    // Qt reports the second press of a double-click here, in place of a
    // press: like a press it opens a link under the pointer, and then the
    // word there is looked up (selected as a word is here, not as Qt would).
    event->accept();
    if (avoidClickWord.isSet())
        return;
    const QPoint point = event->position().toPoint();
    openLinkAt(point);
    lookUpWordAt(cursorForPosition(point).position());
}
