#pragma once

#include <QtGlobal>

// Start and stop of the database engine. Init starts the engine with the
// size of the page cache that every database opened afterwards uses;
// CacheSize reads it back, 0 meaning that the engine did not start (or has
// been shut down). ShutDown stops the engine at quit.
//
// Databases work without Init as well (tools and tests need no start-up
// sequence); they then use SQLite's default cache.
class Valentina {
public:
    Valentina() = delete;

    static void Init(qint64 cacheSize);
    static qint64 CacheSize();
    static void ShutDown();
};
