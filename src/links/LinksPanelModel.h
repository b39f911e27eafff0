#pragma once

#include "links/LinkLabel.h"

#include <QString>
#include <QStringView>

#include <array>

namespace links {

// The twelve link labels as the main window shows them when it opens.
class LinksPanelModel {
public:
    // Installs the link files of `edition` when the folder "Links" is
    // missing from `dataFolder` (the per-user data folder), then fills the
    // labels from the link files in the folder chosen by
    // chooseLanguageFolder(). A slot without a readable link file gives an
    // empty label. `languageFolder` is the folder name of the interface
    // language ("English", "German", ...).
    static LinksPanelModel load(const QString &dataFolder, const QString &languageFolder, QStringView edition);

    // The folder whose link files fill the labels: "Links"/`languageFolder`
    // when it exists and holds anything at all, otherwise "Links"/"English".
    // A name that is not a plain folder name counts as missing. There is no
    // fallback per file.
    static QString chooseLanguageFolder(const QString &linksFolder, const QString &languageFolder);

    // The label of slot 1 to 12; any other slot gives an empty label.
    const LinkLabel &label(int slot) const;

    // The folder the labels were read from.
    const QString &folder() const { return folder_; }

    // Why the link files could not be installed (English details), empty
    // when they were or were there already. The labels then stay empty and
    // the next start tries again; the caller tells the user.
    const QString &installFailure() const { return installFailure_; }

private:
    std::array<LinkLabel, kLinkSlots> labels_;
    QString folder_;
    QString installFailure_;
};

} // namespace links
