#pragma once

#include <QString>

class AvoidClickWord;
class QTextEdit;

namespace platform {
class SystemServices;
}

// Find in the results view: Edit > Find in Field (through the find dialog)
// and Edit > Find in Field Again. A search runs towards the end of the text
// only, never wraps, ignores letter case and compares accented letters as
// they stand. A hit selects exactly the search text and gives the view the
// focus; a miss beeps and leaves the selection alone. The click guard is
// held while the selection moves, so the results view never takes a found
// text for a click on a word or a link. The beeps go to the services handed
// in.
namespace FindInField {

enum class Outcome { Found, NotFound, OpenDialog, Empty };

// The dialog's Find: searches from the character before the caret (from
// the start when the caret stands at 0).
Outcome findField(QTextEdit &view, const QString &text, AvoidClickWord &guard, platform::SystemServices &system);

// Edit > Find in Field Again: searches searchedString after the current
// selection. An empty searchedString answers OpenDialog: the caller shows
// the find dialog without moving the caret.
Outcome findAgain(QTextEdit &view, const QString &searchedString, AvoidClickWord &guard,
                  platform::SystemServices &system);

// Before the dialog opens: an empty results view beeps and answers Empty;
// otherwise the caret goes to 0 with an empty selection (answer Found).
Outcome prepareFindFieldWindow(QTextEdit &view, platform::SystemServices &system);

} // namespace FindInField
