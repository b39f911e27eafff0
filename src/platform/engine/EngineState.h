#pragma once

#include <QtGlobal>

// Process-wide state of the engine: the cache size set by Valentina::Init
// and the number of open connections.
namespace engine {

qint64 cacheSize();
void setCacheSize(qint64 bytes);

int openConnections();
void connectionOpened();
void connectionClosed();

} // namespace engine
