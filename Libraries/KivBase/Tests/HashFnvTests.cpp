/*
 * Checks hashFnv1a against fixed values and against two hash functions written out here, one
 * sign-extending each byte and one taking it unsigned. Known names pin the results, static
 * assertions pin its use at compile time, and strings with bytes above 0x7F show which byte rule
 * holds.
 */
#include "KivBase/Hash/Fnv1a.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace Kiv::Base;

namespace {

// Reference built from the rule: each byte is a signed char, sign-extended to
// 32 bits before the exclusive-or.
uint32_t referenceHash(const std::string& bytes)
{
    // Empty input gives 0, not the starting value 2166136261 that the loop would leave.
    if (bytes.empty())
        return 0;
    uint32_t hash = 2166136261u;
    for (unsigned char byte : bytes) {
        // Byte 0xC3 becomes 0xFFFFFFC3, so the exclusive-or also flips the upper 24 bits of the
        // hash.
        uint32_t extended = byte >= 0x80 ? (0xFFFFFF00u | byte) : byte;
        hash = (hash ^ extended) * 16777619u;
    }
    return hash;
}

// Textbook FNV-1a, bytes taken unsigned.
uint32_t unsignedHash(const std::string& bytes)
{
    uint32_t hash = 2166136261u;
    for (unsigned char byte : bytes)
        hash = (hash ^ byte) * 16777619u;
    return hash;
}

} // namespace

TEST(HashFnv1a, KnownNames)
{
    const struct {
        const char* name;
        uint32_t hash;
    } cases[] = {
        {"gameEvent_onActorDeath", 0xb1c99476u},
        {"clientevent_AnalyticsScreenEnter", 0x0318b609u},
        {"BB_ApplyBuff", 0xb74036a3u},
        {"", 0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hashFnv1a(c.name), c.hash);
    }
    EXPECT_EQ(hashFnv1a(nullptr), 0u);
}

TEST(HashFnv1a, IsACompileTimeConstant)
{
    static_assert(hashFnv1a("gameEvent_onActorDeath") == 0xb1c99476u);
    static_assert(hashFnv1a("") == 0u);
    static_assert(hashFnv1a(nullptr) == 0u);
    SUCCEED();
}

TEST(HashFnv1a, BytesAboveAsciiAreSignExtended)
{
    const std::string cases[] = {
        "\xC3\xA9",
        "caf\xC3\xA9",
        "\x80",
        "\xFF",
        "\x7F\x80\xFF\x01",
        "gameEvent_\xE2\x9C\x93",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(hashFnv1a(text.c_str()), referenceHash(text));
        // Shows that the chosen strings really tell the two rules apart; plain ASCII text would
        // pass under both.
        EXPECT_NE(hashFnv1a(text.c_str()), unsignedHash(text));
    }
    // Below 0x80 the rule changes nothing.
    EXPECT_EQ(hashFnv1a("BB_ApplyBuff"), unsignedHash("BB_ApplyBuff"));
}
