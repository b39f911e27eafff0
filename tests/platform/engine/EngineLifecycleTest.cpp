#include "platform/engine/Valentina.h"

#include <gtest/gtest.h>

TEST(Valentina, StartReadBackAndShutDown)
{
    Valentina::Init(10485760);
    EXPECT_EQ(Valentina::CacheSize(), 10485760);
    Valentina::ShutDown();
    EXPECT_EQ(Valentina::CacheSize(), 0);
    Valentina::Init(0);
    EXPECT_EQ(Valentina::CacheSize(), 0) << "a cache of 0 bytes means the engine did not start";
}
