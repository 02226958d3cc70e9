#include "KivGameplay/Server/ServerSettings.h"
#include "Testing/LogCapture.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

namespace {

using namespace Kiv::Gameplay;

TEST(ServerSettingsTest, AbsentFileOrKeysKeepTheDefaults)
{
    ServerSettings settings;
    ASSERT_TRUE(loadServerSettings(nullptr, settings));
    EXPECT_EQ(settings.mBind, "127.0.0.1");
    EXPECT_EQ(settings.mMaxPeers, 64);
    EXPECT_EQ(settings.mIdleTimeoutSeconds, 10);
    EXPECT_EQ(settings.mPlayerArchetype, 0u);
    EXPECT_EQ(settings.mMaxUnidentified, 256);
    EXPECT_EQ(settings.mMaxUnidentifiedPerAddress, 16);
    EXPECT_EQ(settings.mSession, "");

    Kiv::Testing::TempDir dir;
    ASSERT_TRUE(dir.write("Startup.ini", "[Other]\nx = 1\n"));
    ASSERT_TRUE(loadServerSettings(dir.file("Startup.ini").c_str(), settings));
    EXPECT_EQ(settings.mMaxPeers, 64);
}

TEST(ServerSettingsTest, ReadsBothSections)
{
    Kiv::Testing::TempDir dir;
    ASSERT_TRUE(dir.write("Startup.ini", "[Network]\nsession = match-7\n[Server]\nbind = 0.0.0.0\nrevision = 42\n"
                                         "max_peers = 8\nidle_timeout_s = 30\nplayer_archetype = 3\n"
                                         "max_unidentified = 40\nmax_unidentified_per_address = 40\n"));
    ServerSettings settings;
    ASSERT_TRUE(loadServerSettings(dir.file("Startup.ini").c_str(), settings));
    EXPECT_EQ(settings.mSession, "match-7");
    EXPECT_EQ(settings.mBind, "0.0.0.0");
    EXPECT_EQ(settings.mRevision, 42u);
    EXPECT_EQ(settings.mMaxPeers, 8);
    EXPECT_EQ(settings.mIdleTimeoutSeconds, 30);
    EXPECT_EQ(settings.mPlayerArchetype, 3u);
    EXPECT_EQ(settings.mMaxUnidentified, 40);
    EXPECT_EQ(settings.mMaxUnidentifiedPerAddress, 40);
}

TEST(ServerSettingsTest, OutOfRangeValuesAreRefusedByName)
{
    for (const char* line : {"max_peers = 0", "max_peers = 100000", "idle_timeout_s = 0", "revision = -1",
                             "max_unidentified = 0", "max_unidentified = 1000000", "max_unidentified = many",
                             "max_unidentified_per_address = 0",
                             // More per address than in all: the default total is 256.
                             "max_unidentified_per_address = 257"}) {
        Kiv::Testing::TempDir dir;
        ASSERT_TRUE(dir.write("Startup.ini", std::string("[Server]\n") + line + "\n"));
        Kiv::Testing::LogCapture log;
        ServerSettings settings;
        EXPECT_FALSE(loadServerSettings(dir.file("Startup.ini").c_str(), settings)) << line;
        const std::string key = std::string(line).substr(0, std::string(line).find(' '));
        EXPECT_TRUE(log.contains(key)) << line;
    }
}

} // namespace
