/*
 * Holds the engine's process-wide figures as atomics, so that any thread may read or change them.
 */
#include "platform/engine/EngineState.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<qint64> g_cacheSize{0};
std::atomic<int> g_connections{0};
std::atomic<quint64> g_textsTested{0};
} // namespace

qint64 cacheSize() { return g_cacheSize.load(); }
void setCacheSize(qint64 bytes) { g_cacheSize.store(bytes); }

int openConnections() { return g_connections.load(); }
void connectionOpened() { ++g_connections; }
void connectionClosed() { --g_connections; }

// Relaxed order suffices: the count tells how far a scan went and orders no other data.
quint64 textsTested() { return g_textsTested.load(std::memory_order_relaxed); }
void textTested() { g_textsTested.fetch_add(1, std::memory_order_relaxed); }

} // namespace engine
