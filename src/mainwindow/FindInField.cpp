#include "mainwindow/FindInField.h"

#include "mainwindow/AvoidClickWord.h"
#include "platform/gui/SystemServices.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace FindInField {

namespace {

// The document's text with one character per cursor position (paragraph
// breaks become one character each, as the cursor counts them).
QString documentText(const QTextEdit &view)
{
    return view.document()->toRawText();
}

Outcome searchFrom(QTextEdit &view, const QString &text, int from, AvoidClickWord &guard,
                   platform::SystemServices &system)
{
    const AvoidClickWord::Holder hold(guard);
    const QString all = documentText(view);
    const qsizetype at = text.isEmpty() ? -1 : all.indexOf(text, std::max(0, from), Qt::CaseInsensitive);
    if (at < 0) {
        system.beep();
        return Outcome::NotFound;
    }
    QTextCursor cursor(view.document());
    cursor.setPosition(int(at));
    cursor.setPosition(int(at + text.size()), QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    view.setFocus();
    return Outcome::Found;
}

} // namespace

Outcome findField(QTextEdit &view, const QString &text, AvoidClickWord &guard, platform::SystemServices &system)
{
    // From the character numbered (from 1) by the caret's offset: the one
    // before the caret, or the first one when the caret stands at 0.
    const int caret = view.textCursor().selectionStart();
    return searchFrom(view, text, caret - 1, guard, system);
}

Outcome findAgain(QTextEdit &view, const QString &searchedString, AvoidClickWord &guard,
                  platform::SystemServices &system)
{
    if (searchedString.isEmpty())
        return Outcome::OpenDialog;
    // From the first character after the current selection.
    return searchFrom(view, searchedString, view.textCursor().selectionEnd(), guard, system);
}

Outcome prepareFindFieldWindow(QTextEdit &view, platform::SystemServices &system)
{
    if (view.document()->isEmpty()) {
        system.beep();
        return Outcome::Empty;
    }
    QTextCursor cursor(view.document());
    cursor.setPosition(0);
    view.setTextCursor(cursor);
    return Outcome::Found;
}

} // namespace FindInField
