#include "platform/engine/Valentina.h"

#include "platform/engine/EngineState.h"

#include <sqlite3.h>

void Valentina::Init(qint64 cacheSize)
{
    if (cacheSize <= 0 || sqlite3_initialize() != SQLITE_OK) {
        engine::setCacheSize(0);
        return;
    }
    engine::setCacheSize(cacheSize);
}

qint64 Valentina::CacheSize()
{
    return engine::cacheSize();
}

void Valentina::ShutDown()
{
    engine::setCacheSize(0);
    // SQLite may only be shut down once every connection is closed; a
    // database still held at quit is closed by its owner, and the library's
    // memory goes with the process.
    if (engine::openConnections() == 0)
        sqlite3_shutdown();
}
