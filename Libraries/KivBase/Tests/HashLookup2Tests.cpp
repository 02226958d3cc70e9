#include "KivBase/Hash/Lookup2.h"

#include <gtest/gtest.h>

#include <string>

using Kiv::Base::hashLookup2;

namespace {

struct Lookup2Case {
    std::string bytes;
    uint32_t initial;
    uint32_t expected;
};

// Reference values cover the empty input, every tail length class (1, 4, 8,
// 11 bytes), exact and partial 12-byte blocks, and bytes with the top bit set.
const Lookup2Case kLookup2Cases[] = {
    {"", 0x12345678u, 0x3df641a9u},
    {"", 0u, 0xbd49d10du},
    {"Vector2", 0x12345678u, 0xf67b60f2u},
    {"a", 0x12345678u, 0xdf462a3eu},
    {"abcd", 0x12345678u, 0x62208b4du},
    {"abcdefgh", 0x12345678u, 0x41f3c809u},
    {"abcdefghijk", 0u, 0xe52b8e4cu},
    {"abcdefghijkl", 0x12345678u, 0xe7f9a00eu},
    {"abcdefghijklm", 0xdeadbeefu, 0xe71c206cu},
    {"abcdefghijklmnopqrstuvwx", 0x12345678u, 0x6c19f6a2u},
    {"abcdefghijklmnopqrstuvwxyz0123456789", 0x12345678u, 0x9cee659du},
    {std::string("\x80\xff\xfe\x7f\x00\xc3\xa9\x01\x02\x03\x04\xf0\xf1", 13), 0x12345678u, 0x96c17df9u},
    {"SimpleLevel**", 0x12345678u, 0xca1d71bfu},
    {"char*", 0x12345678u, 0x4e81ea85u},
};

} // namespace

TEST(HashLookup2, ReferenceValues)
{
    for (const Lookup2Case& c : kLookup2Cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.bytes.size() << " initial 0x" << std::hex << c.initial);
        EXPECT_EQ(hashLookup2(c.bytes.data(), uint32_t(c.bytes.size()), c.initial), c.expected);
    }
}

TEST(HashLookup2, TypeSeedIsTheNameHashSeed)
{
    EXPECT_EQ(hashLookup2("", 0, Kiv::Base::kLookup2TypeSeed), 0x3df641a9u);
}

TEST(HashLookup2, NullBytesHashAsEmpty)
{
    EXPECT_EQ(hashLookup2(nullptr, 0, 0x12345678u), 0x3df641a9u);
    EXPECT_EQ(hashLookup2(nullptr, 40, 0x12345678u), 0x3df641a9u);
}

// Every byte of every length up to three blocks takes part in the hash, and
// nothing past the given length is read.
TEST(HashLookup2, EveryByteCounts)
{
    std::string text = "The quick brown fox jumps over the lazy dog";
    for (uint32_t length = 1; length <= 36; ++length) {
        uint32_t base = hashLookup2(text.data(), length, 7u);
        std::string tail = text;
        tail[length] ^= 0x20;
        EXPECT_EQ(hashLookup2(tail.data(), length, 7u), base) << "length " << length;
        for (uint32_t i = 0; i < length; ++i) {
            std::string changed = text;
            changed[i] ^= 0x01;
            EXPECT_NE(hashLookup2(changed.data(), length, 7u), base) << "length " << length << " byte " << i;
        }
    }
}

TEST(HashLookup2, LengthIsFoldedIn)
{
    const char bytes[2] = {'a', '\0'};
    EXPECT_NE(hashLookup2(bytes, 1, 0u), hashLookup2(bytes, 2, 0u));
}

// The text form is the same hash and can make constants.
static_assert(Kiv::Base::hashLookup2(std::string_view(""), 0x12345678u) == 0x3df641a9u);
static_assert(Kiv::Base::hashLookup2(std::string_view("abcdefghijklm"), 0xdeadbeefu) == 0xe71c206cu);

TEST(HashLookup2, TextFormEqualsTheByteForm)
{
    for (const Lookup2Case& c : kLookup2Cases)
        EXPECT_EQ(hashLookup2(std::string_view(c.bytes), c.initial), c.expected);
}
