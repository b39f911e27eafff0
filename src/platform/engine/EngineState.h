#pragma once

#include <QtGlobal>

// Process-wide state of the engine: the cache size set by Valentina::Init,
// the number of open connections and the number of texts REGEXP has tested.
namespace engine {

qint64 cacheSize();
void setCacheSize(qint64 bytes);

int openConnections();
void connectionOpened();
void connectionClosed();

// Every text REGEXP tests, on any connection, counts one: a scan tests the
// text of each record it reads, which tells how far a scan went.
quint64 textsTested();
void textTested();

} // namespace engine
