#include "mainwindow/Select_Clicked_Word.h"

#include "dictionary/CStyleData.h"
#include "dictionary/FontRegistry.h"
#include "prefs/Settings.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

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

QString colourText(const QColor &c)
{
    return QStringLiteral("&h%1%2%3")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .toLower();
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
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (!inner_)
            Event_SelChange();
    });
}

void Select_Clicked_Word::setTextAndStyle(const QString &text, const QByteArray &style)
{
    const AvoidClickWord::Holder hold(avoidClickWord);
    inner_ = true;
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
            format.setForeground(QColor(r.red / 257, r.green / 257, r.blue / 257));
            if (from > at)
                cursor.insertText(text.mid(at, from - at), plain);
            cursor.insertText(text.mid(from, to - from), format);
            at = to;
        }
        if (at < text.size())
            cursor.insertText(text.mid(at), plain);
    }
    keepIndentsOnWrappedLines(doc, cursor);
    cursor.endEditBlock();
    QTextCursor top(doc);
    setTextCursor(top);
    verticalScrollBar()->setValue(0);
    doc->setPageSize(pageSize);
    inner_ = false;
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

QColor Select_Clicked_Word::selTextColor() const
{
    const int p = textCursor().selectionStart();
    if (p >= textLength())
        return QColor();
    QTextCursor c(document());
    c.setPosition(p);
    c.setPosition(p + 1, QTextCursor::KeepAnchor);
    return c.charFormat().foreground().color();
}

QString Select_Clicked_Word::selTextColorText() const
{
    const QColor c = selTextColor();
    return c.isValid() ? colourText(c) : QString();
}

bool Select_Clicked_Word::caretColourIs(const QColor &colour) const
{
    return selTextColorText() == colourText(colour);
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

bool Select_Clicked_Word::verifyColour(int p, const QColor &colour)
{
    const bool wasInner = inner_;
    inner_ = true;
    bool note = false;
    bool ok = true;
    for (int q : {p, p + 1}) {
        setCaret(q);
        if (q >= textLength()) {
            ok = false;
            break;
        }
        note = caretColourIs(colour);
    }
    if (ok && note) {
        inner_ = wasInner;
        return true;
    }
    if (ok)
        setCaret(p);
    inner_ = wasInner;
    return false;
}

bool Select_Clicked_Word::Verify(int p)
{
    return verifyColour(p, correctionLinkColor());
}

bool Select_Clicked_Word::Verify2(int p)
{
    return verifyColour(p, searchLinkColor());
}

int Select_Clicked_Word::entryNumberAt(int p, QChar letter) const
{
    const QString text = Text();
    const QString marker = QStringLiteral("] ") + letter;
    const QColor link = letter == QLatin1Char('S') ? correctionLinkColor() : searchLinkColor();
    int m = 0;
    for (qsizetype at = text.indexOf(marker); at >= 0 && at < p; at = text.indexOf(marker, at + 1)) {
        QTextCursor c(document());
        c.setPosition(int(at + 2));
        c.setPosition(int(at + 3), QTextCursor::KeepAnchor);
        if (colourText(c.charFormat().foreground().color()) == colourText(link))
            ++m;
    }
    return m;
}

void Select_Clicked_Word::selectWord(bool isLink, int kind)
{
    const bool wasInner = inner_;
    inner_ = true;
    const int p = selStart();
    setCaret(p);
    if (isLink) {
        const QChar letter = kind == 1 ? QLatin1Char('S') : QLatin1Char('G');
        const int m = entryNumberAt(p, letter);
        inner_ = wasInner;
        if (onLink)
            onLink(m, LinkKind(kind));
        return;
    }
    int start = 0;
    int length = 0;
    wordBounds(Text(), p, &start, &length);
    setSelection(start, length);
    inner_ = wasInner;
    if (onWord)
        onWord(textCursor().selectedText());
}

void Select_Clicked_Word::Event_SelChange()
{
    if (avoidClickWord.isSet())
        return;
    int p = selStart();
    if (p >= textLength())
        return;
    if (SelByKey) {
        SelByKey = false;
        return;
    }
    inner_ = true;
    if (caretColourIs(correctionLinkColor()) && Verify(p)) {
        setCaret(selStart());
        inner_ = false;
        selectWord(true, 1);
        inner_ = true;
    }
    p = selStart();
    const QString text = Text();
    bool separator = false;
    for (int k = p; k >= std::max(1, p - 9); --k) {
        if (text.mid(k - 1, 3) == QLatin1String(" | ")) {
            separator = true;
            break;
        }
    }
    if (caretColourIs(searchLinkColor()) && Verify2(p)) {
        if (!separator) {
            setCaret(selStart());
            inner_ = false;
            selectWord(true, 2);
            inner_ = true;
        } else {
            const int q = selStart();
            if (caretColourIs(searchLinkColor()) && Verify2(q)) {
                setCaret(selStart());
                inner_ = false;
                selectWord(true, 3);
                inner_ = true;
            }
        }
    }
    if (doppioclick) {
        setCaret(startLetter);
        doppioclick = false;
        inner_ = false;
        selectWord(false, 0);
        inner_ = true;
    }
    inner_ = false;
}

void Select_Clicked_Word::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        SelByKey = true;
        break;
    default:
        break;
    }
    QTextEdit::keyPressEvent(event);
}

void Select_Clicked_Word::mousePressEvent(QMouseEvent *event)
{
    startLetter = selStart();
    if (lastClick_.isValid() && lastClick_.elapsed() <= QApplication::doubleClickInterval())
        doppioclick = true;
    lastClick_.start();
    QTextEdit::mousePressEvent(event);
}

void Select_Clicked_Word::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt reports the second press of a double-click here: the caret the
    // first click left is the word's place; no word selection of Qt's own.
    startLetter = selStart();
    doppioclick = true;
    lastClick_.start();
    Event_SelChange();
    event->accept();
}
