#pragma once

#include "links/LinkFile.h"

#include <QString>
#include <QUrl>

namespace links {

// The link labels are numbered 1 to 12; label 0 of the same row of labels
// is the main window's status label.
inline constexpr int kLinkSlots = 12;

// What a link label shows. `text` is empty when the slot has no link file,
// otherwise the caption, CR, CR and the address: a single-line label shows
// only the caption, and the address travels along as the third
// CR-separated field. `toolTip` is line 3 of the link file.
struct LinkLabel {
    QString text;
    QString toolTip;

    static LinkLabel fromFile(const LinkFile &file);

    friend bool operator==(const LinkLabel &, const LinkLabel &) = default;
};

// What the single-line label shows of its text: the caption, the text up
// to its first CR.
QString linkCaption(const QString &labelText);

// The address that a label's text carries: its third CR-separated field,
// "" when there is none.
QString linkAddress(const QString &labelText);

// The address as a URL the browser may be given: an http or https URL with a
// host. Anything else (empty, another scheme such as file:, unparsable)
// gives an empty QUrl.
QUrl openableLink(const QString &address);

// Whether the label with this index holds a link: a link label with text.
// Over such a label the pointer shows the link cursor.
bool hasLink(int index, const QString &labelText);

// What a click on a label does.
struct LinkClick {
    enum class Action {
        Nothing,   // the status label, or a link label without a link
        Open,      // open `url` in the browser
        Beep,      // a link whose address must not be opened
    };
    Action action = Action::Nothing;
    QUrl url;
};
LinkClick clickOnLabel(int index, const QString &labelText);

} // namespace links
