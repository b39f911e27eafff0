#pragma once

#include <QList>
#include <QStringList>

#include <functional>

// What the suggestion windows ask of the rest of the program, set by the
// application (WindowServices::suggestions). An empty function does nothing.
struct SuggestionServices {
    // Appends the book list of the open dictionary: names and record ids,
    // index for index, a "-" name with id -1 for the separator row.
    std::function<void(QStringList &names, QList<qint32> &ids)> bookList;
    // Shows the main window and brings it to the front.
    std::function<void()> showMainWindow;
    // Whether the program is ending once the suggestions under way are
    // sent: an outcome is then said on standard error, where it is seen,
    // instead of in an alert, which the end would take away unread.
    std::function<bool()> ending;
};
