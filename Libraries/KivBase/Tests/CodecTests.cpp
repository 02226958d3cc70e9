#include "KivBase/Codec/Base64.h"
#include "KivBase/Codec/Md5.h"
#include "KivBase/Codec/UrlEscape.h"
#include "KivBase/Codec/Uuid.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Kiv::Base;

namespace {

std::string md5Hex(const std::string& input, int lowerCase = 0)
{
    Md5 md5;
    md5.update(input.data(), static_cast<int32_t>(input.size()));
    uint8_t digest[Md5::kDigestSize];
    md5.finish(digest);
    String hex;
    Md5::toHex(digest, hex, lowerCase);
    return hex;
}

} // namespace

TEST(Md5, KnownDigests)
{
    const struct {
        std::string input;
        const char* hex;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
        {std::string(1000000, 'a'), "7707D6AE4E027C70EEA2A935C2296F21"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.substr(0, 40));
        EXPECT_EQ(md5Hex(c.input), c.hex);
    }
}

TEST(Md5, LowerCaseText)
{
    EXPECT_EQ(md5Hex("abc", 1), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(md5Hex("abc", -7), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5, PiecewiseUpdatesMatchOneShot)
{
    // Lengths around the 56- and 64-byte padding boundaries, split at every
    // point, fed from an unaligned address.
    std::vector<char> storage(300);
    for (size_t i = 0; i < storage.size(); ++i)
        storage[i] = static_cast<char>(i * 7 + 3);
    for (size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 200u}) {
        const std::string input(storage.data() + 1, length);
        const std::string expected = md5Hex(input);
        for (size_t split = 0; split <= length; ++split) {
            Md5 md5;
            md5.update(input.data(), static_cast<int32_t>(split));
            md5.update(input.data() + split, static_cast<int32_t>(length - split));
            uint8_t digest[Md5::kDigestSize];
            md5.finish(digest);
            String hex;
            Md5::toHex(digest, hex, 0);
            ASSERT_EQ(hex, expected) << "length " << length << " split " << split;
        }
    }
}

TEST(Md5, NonPositiveCountsAddNothingAndStringsKeepZeroBytes)
{
    Md5 md5;
    md5.update("junk", 0);
    md5.update("junk", -5);
    md5.update(String("abc"));
    uint8_t digest[Md5::kDigestSize];
    md5.finish(digest);
    String hex;
    Md5::toHex(digest, hex, 0);
    EXPECT_EQ(hex, "900150983CD24FB0D6963F7D28E17F72");

    const String withZero("a\0b", 3);
    Md5 whole;
    whole.update(withZero);
    whole.finish(digest);
    Md5::toHex(digest, hex, 0);
    EXPECT_EQ(hex, md5Hex(std::string("a\0b", 3)));
    EXPECT_NE(hex, md5Hex("a"));
}

TEST(Base64, EncodeCases)
{
    const struct {
        std::string input;
        const char* text;
    } cases[] = {
        {"", ""},
        {"M", "TQ=="},
        {"Ma", "TWE="},
        {"Man", "TWFu"},
        {"foobar", "Zm9vYmFy"},
        {"Many hands make light work.", "TWFueSBoYW5kcyBtYWtlIGxpZ2h0IHdvcmsu"},
        {std::string("\xFF\xFE\x00\x01", 4), "//4AAQ=="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const uint32_t length = static_cast<uint32_t>(std::strlen(c.text));
        std::vector<char> out(length + 8, '#');
        EXPECT_EQ(base64Encode(out.data(), c.input.data(), static_cast<uint32_t>(c.input.size())), length);
        EXPECT_EQ(std::string(out.data(), length), c.text);
        EXPECT_EQ(out[length], '#'); // no terminator written

        String text = "old";
        EXPECT_EQ(base64EncodeString(text, c.input.data(), static_cast<uint32_t>(c.input.size())), length);
        EXPECT_EQ(text, c.text);
    }
}

namespace {

struct DecodeCase {
    const char* text;
    bool skipWhiteSpace;
    bool skipInvalid;
    std::string bytes;
};

} // namespace

TEST(Base64, DecodeCases)
{
    const DecodeCase cases[] = {
        {"TWFu", false, false, "Man"},
        {"TWE=", false, false, "Ma"},
        {"TQ==", false, false, "M"},
        {"TQ=x", false, false, ""},
        {"TQ=", false, false, ""},
        {"TW Fu", false, false, ""},
        {"TW Fu", true, false, "Man"},
        {"TW\tF\r\nu", true, false, "Man"},
        {"TW Fu", false, true, "Man"},
        {"TW-Fu", false, false, ""},
        {"TW-Fu", true, false, ""},
        {"TW-Fu", false, true, "Man"},
        {"TW_Fu", false, true, "Man"},
        {"TW\vFu", true, false, ""},          // byte 11 is not white space
        {"TWFuTQ", false, false, "Man"},     // incomplete last group
        {"TWE=TWFu", false, false, "Ma"},    // alphabet after padding stops
        {"TWE==", false, false, "Ma"},       // stray padding stops
        {"TWE= ", true, false, "Ma"},
        {"=TWFu", false, false, ""},
        {"T=", false, false, ""},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.skipWhiteSpace ? " +ws" : "") + (c.skipInvalid ? " +inv" : ""));
        const uint32_t count = static_cast<uint32_t>(std::strlen(c.text));
        // Exactly the room the caller is told to provide, so ASan sees any
        // write beyond it.
        auto out = std::make_unique<uint8_t[]>(base64DecodedSize(count));
        uint32_t decoded = base64DecodeInto(out.get(), c.text, count, c.skipWhiteSpace, c.skipInvalid);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out.get()), decoded), c.bytes);
    }
}

TEST(Base64, DecodeCountIncludesZeroByteWhiteSpace)
{
    const char text[] = "TWFu\0TWFu";
    uint8_t out[6];
    EXPECT_EQ(base64DecodeInto(out, text, 9, false, false), 3u);
    EXPECT_EQ(base64DecodeInto(out, text, 9, true, false), 6u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 6), "ManMan");
}

TEST(Base64, DecodeToStringEndsAtFirstZeroByte)
{
    String out = "old";
    EXPECT_EQ(base64Decode(out, "QQBC", 4, false, false), 3u); // "A\0B"
    EXPECT_EQ(out, "A");

    EXPECT_EQ(base64Decode(out, "TWFu", 4, false, false), 3u);
    EXPECT_EQ(out, "Man");

    EXPECT_EQ(base64Decode(out, "", 0, false, false), 0u);
    EXPECT_EQ(out, "");
}

TEST(Base64, DecodedSize)
{
    EXPECT_EQ(base64DecodedSize(0), 0u);
    EXPECT_EQ(base64DecodedSize(3), 0u);
    EXPECT_EQ(base64DecodedSize(4), 3u);
    EXPECT_EQ(base64DecodedSize(11), 6u);
}

TEST(Base64, RoundTripEveryLengthAndByte)
{
    std::string input;
    for (int i = 0; i < 256; ++i)
        input += static_cast<char>(i);
    for (size_t length = 0; length <= input.size(); length += (length < 40 ? 1 : 37)) {
        SCOPED_TRACE(length);
        String text;
        base64EncodeString(text, input.data(), static_cast<uint32_t>(length));
        ASSERT_EQ(text.size(), (length + 2) / 3 * 4);
        std::vector<uint8_t> out(base64DecodedSize(static_cast<uint32_t>(text.size())));
        uint32_t decoded = base64DecodeInto(out.data(), text.data(), static_cast<uint32_t>(text.size()), false, false);
        ASSERT_EQ(decoded, length);
        EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(length)), input.substr(0, length));
    }
}

TEST(Base64, HostileInputStaysInsideTheBuffer)
{
    // Padding, white space and junk in every arrangement never write more
    // than the promised room.
    const char alphabet[] = "A=\t -";
    for (uint32_t length = 0; length <= 9; ++length) {
        uint32_t combinations = 1;
        for (uint32_t i = 0; i < length; ++i)
            combinations *= 5;
        for (uint32_t code = 0; code < combinations; code += 7) {
            std::string text;
            for (uint32_t i = 0, c = code; i < length; ++i, c /= 5)
                text += alphabet[c % 5];
            std::vector<uint8_t> out(base64DecodedSize(length));
            for (int flags = 0; flags < 4; ++flags) {
                uint32_t decoded = base64DecodeInto(out.data(), text.data(), length, flags & 1, flags & 2);
                ASSERT_LE(decoded, out.size()) << text;
            }
        }
    }
}

TEST(UrlEscape, Cases)
{
    const struct {
        std::string text;
        const char* escaped;
    } cases[] = {
        {"a b&c/\xC3\xA9", "a%20b%26c%2F%C3%A9"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"", ""},
        {"%+=?", "%25%2B%3D%3F"},
        {std::string("\0\x7F", 2), "%00%7F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.escaped);
        EXPECT_EQ(urlEscape(c.text), c.escaped);
    }
}

namespace {

void expectUuidForm(const std::string& uuid)
{
    ASSERT_EQ(uuid.size(), 36u);
    for (size_t i = 0; i < uuid.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            EXPECT_EQ(uuid[i], '-') << uuid;
        } else {
            EXPECT_TRUE(std::strchr("0123456789abcdef", uuid[i]) && uuid[i]) << uuid;
        }
    }
    EXPECT_EQ(uuid[14], '4') << uuid;
    EXPECT_TRUE(std::strchr("89ab", uuid[19]) && uuid[19]) << uuid;
}

} // namespace

TEST(Uuid, VersionFourText)
{
    std::srand(12345);
    std::set<std::string> seen;
    std::set<char> variants;
    for (int i = 0; i < 200; ++i) {
        String uuid = makeUuid();
        expectUuidForm(uuid);
        variants.insert(uuid[19]);
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 200u);
    EXPECT_EQ(variants.size(), 4u);
}

TEST(Uuid, WriteUuidTerminatesAndFollowsTheCGenerator)
{
    char text[kUuidTextSize + 1];
    std::memset(text, '#', sizeof(text));
    std::srand(7);
    writeUuid(text);
    EXPECT_EQ(text[36], '\0');
    EXPECT_EQ(text[37], '#');
    expectUuidForm(text);

    std::srand(7);
    EXPECT_EQ(makeUuid(), std::string(text));
}
