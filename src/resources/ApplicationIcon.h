#pragma once

#include "resources/ResourceItems.h"

#include <QStringView>

// The application's icon: the edition's own picture. Every window carries
// it, and the mini window shows it.
namespace ResourceItems {

// The application icon of an edition code ("eg902", "je902"; its first two
// letters count). A null picture for an unknown edition.
Picture editionIcon(QStringView editionCode);

// The application icon of this build's edition.
Picture applicationIcon();

} // namespace ResourceItems
