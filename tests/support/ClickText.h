#pragma once

#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

namespace testsupport {

// The middle of the character at position of a shown text view, in its
// viewport, scrolled into sight first.
inline QPoint characterMiddle(QTextEdit &view, int position)
{
    QTextCursor c(view.document());
    c.setPosition(position);
    view.setTextCursor(c);
    view.ensureCursorVisible();
    const QRect before = view.cursorRect(c);
    c.setPosition(position + 1);
    const QRect after = view.cursorRect(c);
    // The last character of a line: its left edge and a little to the right.
    const int right = after.top() == before.top() ? after.left() : before.left() + 4;
    return QPoint((before.left() + right) / 2, before.center().y());
}

inline void clickCharacter(QTextEdit &view, int position)
{
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, characterMiddle(view, position));
}

// A double-click as the desktop gives it: a click, then the second press.
inline void doubleClickCharacter(QTextEdit &view, int position)
{
    const QPoint at = characterMiddle(view, position);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at);
}

} // namespace testsupport
