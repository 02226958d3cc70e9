/*
 * Checks how loadServerSettings turns an ini file into a ServerSettings: which defaults stay,
 * which values are taken, and which are refused with what error text. Each test that needs a file
 * writes its own Startup.ini into a TempDir, loads it, then compares the fields or the error
 * string. Refusals are also looked for in the captured log. The messages are compared whole, so a
 * change to their wording or to a range must be made here as well.
 */
#include "KivGameplay/Server/ServerSettings.h"
#include "Testing/LogCapture.h"
#include "Testing/TempDir.h"

#include <gtest/gtest.h>

namespace {

using namespace Kiv::Gameplay;

TEST(ServerSettingsTest, AbsentFileOrKeysKeepTheDefaults)
{
    ServerSettings settings;
    std::string error;
    // A null path counts as having no file: the load succeeds and leaves the defaults in place.
    ASSERT_TRUE(loadServerSettings(nullptr, settings, error));
    EXPECT_EQ(settings.mBind, "127.0.0.1");
    EXPECT_EQ(settings.mMaxPeers, 64);
    EXPECT_EQ(settings.mIdleTimeoutSeconds, 10);
    EXPECT_EQ(settings.mPlayerArchetype, 0u);
    EXPECT_EQ(settings.mMaxUnidentified, 256);
    EXPECT_EQ(settings.mMaxUnidentifiedPerAddress, 16);
    EXPECT_EQ(settings.mSession, "");
    EXPECT_EQ(settings.mGameMode, "");

    Kiv::Testing::TempDir dir;
    // The file exists but holds only a section the loader does not use, which is no error either.
    // The same settings and error objects are passed again, so this load must also leave the error
    // empty.
    ASSERT_TRUE(dir.write("Startup.ini", "[Other]\nx = 1\n"));
    ASSERT_TRUE(loadServerSettings(dir.file("Startup.ini").c_str(), settings, error));
    EXPECT_EQ(settings.mMaxPeers, 64);
    EXPECT_EQ(error, "");
}

TEST(ServerSettingsTest, ReadsBothSections)
{
    Kiv::Testing::TempDir dir;
    // The session comes from [Network], the other keys from [Server]. Each value differs from its
    // default, so a key that went unread would show. The per-address cap of 40 equals the total,
    // which is the highest it may be.
    ASSERT_TRUE(dir.write("Startup.ini", "[Network]\nsession = match-7\n[Server]\nbind = 0.0.0.0\nrevision = 42\n"
                                         "max_peers = 8\nidle_timeout_s = 30\nplayer_archetype = 3\n"
                                         "max_unidentified = 40\nmax_unidentified_per_address = 40\n"
                                         "game_mode = *GameMode_HomeLair_0*\n"));
    ServerSettings settings;
    std::string error;
    ASSERT_TRUE(loadServerSettings(dir.file("Startup.ini").c_str(), settings, error));
    EXPECT_EQ(settings.mSession, "match-7");
    EXPECT_EQ(settings.mBind, "0.0.0.0");
    EXPECT_EQ(settings.mRevision, 42u);
    EXPECT_EQ(settings.mMaxPeers, 8);
    EXPECT_EQ(settings.mIdleTimeoutSeconds, 30);
    EXPECT_EQ(settings.mPlayerArchetype, 3u);
    EXPECT_EQ(settings.mMaxUnidentified, 40);
    EXPECT_EQ(settings.mMaxUnidentifiedPerAddress, 40);
    EXPECT_EQ(settings.mGameMode, "*GameMode_HomeLair_0*");
}

TEST(ServerSettingsTest, ATotalBelowTheDefaultPerAddressCapAlsoCapsEachAddress)
{
    Kiv::Testing::TempDir dir;
    // Only the total is given. The default per-address cap of 16 would exceed it, so the loader
    // lowers that cap to 4 instead of refusing a key the file never set.
    ASSERT_TRUE(dir.write("Startup.ini", "[Server]\nmax_unidentified = 4\n"));
    ServerSettings settings;
    std::string error;
    ASSERT_TRUE(loadServerSettings(dir.file("Startup.ini").c_str(), settings, error)) << error;
    EXPECT_EQ(settings.mMaxUnidentified, 4);
    EXPECT_EQ(settings.mMaxUnidentifiedPerAddress, 4);
}

TEST(ServerSettingsTest, OutOfRangeValuesAreRefusedByName)
{
    struct Case {
        const char* mpText;
        const char* mpError;
    };
    // Range ends are inclusive, so 0 is the nearest refused value below a range that starts at 1.
    // Revision -1 must be reported as -1, not wrapped round to a large unsigned number.
    const Case cases[] = {
        {"[Server]\nmax_peers = 0\n", "[Server] max_peers must lie in 1..1000 (it is 0)"},
        {"[Server]\nmax_peers = 100000\n", "[Server] max_peers must lie in 1..1000 (it is 100000)"},
        {"[Server]\nidle_timeout_s = 0\n", "[Server] idle_timeout_s must lie in 1..3600 (it is 0)"},
        {"[Server]\nrevision = -1\n", "[Server] revision must lie in 0..4294967295 (it is -1)"},
        // The first fault is the one told.
        {"[Server]\nmax_peers = 5000\nidle_timeout_s = 0\n", "[Server] max_peers must lie in 1..1000 (it is 5000)"},
        {"[Server]\nmax_unidentified = 0\n", "[Server] max_unidentified must lie in 1..16384 (it is 0)"},
        {"[Server]\nmax_unidentified = 1000000\n", "[Server] max_unidentified must lie in 1..16384 (it is 1000000)"},
        {"[Server]\nmax_unidentified_per_address = 0\n",
         "[Server] max_unidentified_per_address must lie in 1..256 (it is 0)"},
        // More per address than in all: the default total is 256.
        {"[Server]\nmax_unidentified_per_address = 257\n",
         "[Server] max_unidentified_per_address must lie in 1..256 (it is 257)"},
        {"[Network]\nkey_suffix = 12\n", "[Network] key_suffix is malformed: it needs 8 hex digits"},
    };
    for (const Case& entry : cases) {
        Kiv::Testing::TempDir dir;
        ASSERT_TRUE(dir.write("Startup.ini", entry.mpText));
        // Must exist before the load, since the Error line is written during it.
        Kiv::Testing::LogCapture log;
        ServerSettings settings;
        std::string error;
        EXPECT_FALSE(loadServerSettings(dir.file("Startup.ini").c_str(), settings, error)) << entry.mpText;
        EXPECT_EQ(error, entry.mpError);
        // The Error line names the key too.
        const size_t key = error.find("] ") + 2;
        // Cuts the key out of the error: in "[Server] max_peers must lie..." the key starts at
        // index 9, just past "] ", and ends before the space at 18, giving "max_peers".
        EXPECT_TRUE(log.contains(error.substr(key, error.find(' ', key) - key))) << entry.mpText;
    }
}

// Every whole-number key refuses a text that is not a whole number in its
// range by its own name and the text given, and keeps its default.
TEST(ServerSettingsTest, TextsThatAreNoWholeNumberInRangeAreRefusedByKeyAndText)
{
    struct Key {
        const char* mpName;
        // The per-address range ends at 256 because these files leave the total at its default.
        const char* mpRange;
    };
    const Key keys[] = {
        {"revision", "0..4294967295"},        {"max_peers", "1..1000"},
        {"idle_timeout_s", "1..3600"},        {"player_archetype", "0..4294967295"},
        {"max_unidentified", "1..16384"},     {"max_unidentified_per_address", "1..256"},
    };
    struct Text {
        const char* mpValue; // as the file spells it
        const char* mpShown; // in the error
        // Picks the wording: true expects "must lie in" with the bare number, false expects "must
        // be a whole number in" with the text in quotes.
        bool mbNumber;       // a whole number, only out of range
    };
    // 99999999999 fits in 64 bits and so is a number out of range, while 99999999999999999999 does
    // not fit and is treated as text. Quotes in the file keep the leading space of " 12", which is
    // enough to refuse it.
    const Text texts[] = {
        {"1e3", "\"1e3\"", false},  {"abc", "\"abc\"", false},
        {"\"\"", "\"\"", false},    {"-1", "-1", true},
        {"99999999999", "99999999999", true}, {"\" 12\"", "\" 12\"", false},
        {"12x", "\"12x\"", false},  {"99999999999999999999", "\"99999999999999999999\"", false},
        // A quote and a tab come out escaped.
        {"\"1\\\"\t2\"", "\"1\\x22\\x092\"", false},
    };
    for (const Key& key : keys) {
        for (const Text& text : texts) {
            const std::string file = std::string("[Server]\n") + key.mpName + " = " + text.mpValue + "\n";
            SCOPED_TRACE(file);
            Kiv::Testing::TempDir dir;
            ASSERT_TRUE(dir.write("Startup.ini", file));
            Kiv::Testing::LogCapture log;
            ServerSettings settings;
            std::string error;
            EXPECT_FALSE(loadServerSettings(dir.file("Startup.ini").c_str(), settings, error));
            // For max_peers = 1e3 this builds: [Server] max_peers must be a whole number in
            // 1..1000 (it is "1e3").
            const std::string expected = std::string("[Server] ") + key.mpName
                + (text.mbNumber ? " must lie in " : " must be a whole number in ") + key.mpRange + " (it is "
                + text.mpShown + ")";
            EXPECT_EQ(error, expected);
            EXPECT_TRUE(log.contains(std::string(key.mpName) + (text.mbNumber ? " must lie in " : " must be a whole")));
            // The per-address cap is compared too because it can follow the total: a refused total
            // must not have changed it.
            const ServerSettings defaults;
            EXPECT_EQ(settings.mMaxPeers, defaults.mMaxPeers);
            EXPECT_EQ(settings.mMaxUnidentified, defaults.mMaxUnidentified);
            EXPECT_EQ(settings.mMaxUnidentifiedPerAddress, defaults.mMaxUnidentifiedPerAddress);
        }
    }
}

TEST(ServerSettingsTest, WholeNumbersInDecimalAndHexadecimal)
{
    Kiv::Testing::TempDir dir;
    // Leading zeros do not mean octal, so 0010 is 10 and not 8, and a number in quotes is still a
    // number. 4294967295 is the top of the unsigned 32-bit range. The per-address 16384 passes
    // only because the total is raised in the same file.
    ASSERT_TRUE(dir.write("Startup.ini", "[Server]\nrevision = 0x2A\nmax_peers = 0010\nplayer_archetype = 4294967295\n"
                                         "max_unidentified = \"16384\"\nmax_unidentified_per_address = 16384\n"));
    ServerSettings settings;
    std::string error;
    ASSERT_TRUE(loadServerSettings(dir.file("Startup.ini").c_str(), settings, error)) << error;
    EXPECT_EQ(settings.mRevision, 42u);
    EXPECT_EQ(settings.mMaxPeers, 10);
    EXPECT_EQ(settings.mPlayerArchetype, 4294967295u);
    EXPECT_EQ(settings.mMaxUnidentified, 16384);
    EXPECT_EQ(settings.mMaxUnidentifiedPerAddress, 16384);
}

} // namespace
