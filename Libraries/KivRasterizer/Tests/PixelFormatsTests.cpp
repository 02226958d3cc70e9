/*
 * Checks how texture levels are sized, found in a data block and decoded. Layout is tested from
 * format and dimensions alone, and from a header whose data the levels then point into. Malformed
 * blocks must give no levels and one warning. The WebP tests encode a known pattern, decode it in
 * four output modes and compare with bytes packed by hand, then check that a failed decode leaves
 * the caller's memory as it was.
 */
#include "KivBase/Memory/Memory.h"
#include "KivRasterizer/Textures/PixelFormats.h"
#include "Testing/LogCapture.h"
#include "Testing/WebpWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Rasterizer;
using Kiv::Testing::prefixedLevel;
using Kiv::Testing::textureData;

const uint8_t* bytesOf(const std::string& text) { return reinterpret_cast<const uint8_t*>(text.data()); }

struct LayoutCase {
    const char* mName;
    uint32_t mFormat;
    uint32_t mLevels;
    uint32_t mWidth;
    uint32_t mHeight;
    std::vector<uint32_t> mSizes;
    std::vector<uint32_t> mWidths;
};

TEST(PixelFormats, LevelLayoutWithoutData)
{
    // 64 x 32 at four bytes is 8192, and the height stops at 1, so the 2 x 1 level takes 8. PVRTC
    // at half a byte gives 16 x 16 / 2 = 128; its third level would be 4 wide but is held at 8,
    // again 32 bytes. A level 0 of 4 x 4 keeps width 4 yet takes the 32 bytes of an 8 x 8.
    const std::vector<LayoutCase> cases = {
        {"RGBA 64 x 32 down to 1 x 1", 1, 7, 64, 32, {8192, 2048, 512, 128, 32, 8, 4}, {64, 32, 16, 8, 4, 2, 1}},
        {"PVRTC 4 bpp never below 8 after level 0", 8, 3, 16, 16, {128, 32, 32}, {16, 8, 8}},
        {"PVRTC level 0 below 8 keeps its size, minimum bytes", 8, 2, 4, 4, {32, 32}, {4, 8}},
        {"RG32Float stores eight bytes per pixel", 31, 2, 4, 4, {128, 32}, {4, 2}},
        {"ETC2 4 bpp with 4 x 4 blocks", 24, 3, 8, 8, {32, 8, 8}, {8, 4, 4}},
        {"size-prefixed: dimensions only", 17, 3, 8, 4, {0, 0, 0}, {8, 4, 2}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.mName);
        TextureLevel levels[kMaxTextureLevels] = {};
        ASSERT_EQ(layoutLevels(nullptr, 0, c.mFormat, c.mLevels, c.mWidth, c.mHeight, levels), c.mLevels);
        uint64_t offset = 0;
        for (uint32_t i = 0; i < c.mLevels; ++i) {
            EXPECT_EQ(levels[i].mLevel, i);
            EXPECT_EQ(levels[i].mByteSize, c.mSizes[i]) << i;
            EXPECT_EQ(levels[i].mWidth, c.mWidths[i]) << i;
            // Levels are packed without gaps, each offset being the sum of the sizes before it. In
            // the size-prefixed row the offsets stay 0, as sizes are not known without data.
            EXPECT_EQ(levels[i].mOffset, offset) << i;
            offset += c.mSizes[i];
        }
    }
}

TEST(PixelFormats, LevelByteSizes)
{
    EXPECT_EQ(levelByteSize(26, 64, 64), 4294967295u);
    EXPECT_EQ(levelByteSize(17, 1, 1), kSizePrefixedLevelBytes);
    // Per pixel, 27 / 9 is three bytes, 20 / 4 is five, and 32 / 64 is half a byte.
    EXPECT_EQ(levelByteSize(0, 3, 3), 27u);
    EXPECT_EQ(levelByteSize(36, 2, 2), 20u);
    EXPECT_EQ(levelByteSize(7, 8, 8), 32u);
    // 64-bit arithmetic: no wrap past 32 bits.
    EXPECT_EQ(levelByteSize(32, 65536, 65536), uint64_t(1) << 35);
    EXPECT_EQ(levelByteSize(37, 1, 1), 0u);
    TextureLevel levels[kMaxTextureLevels];
    EXPECT_EQ(layoutLevels(nullptr, 0, 32, 1, 65536, 65536, levels), 0u);
}

TEST(PixelFormats, HeaderLaysOutLevelsFromTheData)
{
    // Two regions, then RGBA 4 x 2 with two levels.
    const std::string raw(32 + 8, '\x11');
    const std::string data = textureData(2, 1, 4, 2, 2, raw);
    TextureLevel levels[kMaxTextureLevels];
    ASSERT_EQ(readTextureHeader(bytesOf(data), data.size(), levels), 2u);
    // The data starts after a 28-byte header and two region records of 12 bytes each; the second
    // level follows the first's 32 bytes, at 84.
    EXPECT_EQ(levels[0].mpData, bytesOf(data) + 28 + 24);
    EXPECT_EQ(levels[0].mByteSize, 32u);
    EXPECT_EQ(levels[1].mpData, bytesOf(data) + 28 + 24 + 32);
    EXPECT_EQ(levels[1].mByteSize, 8u);
    EXPECT_EQ(levels[1].mWidth, 2u);
    EXPECT_EQ(levels[1].mHeight, 1u);
    // The array was not initialised, so a null here shows that the entry after the last level is
    // cleared.
    EXPECT_EQ(levels[2].mpData, nullptr);

    // WebP levels carry their sizes.
    const std::string prefixed = textureData(2, 17, 2, 2, 0, prefixedLevel("abcde") + prefixedLevel("xy"));
    // Each level is a four-byte size and then its bytes. The pointers land past the prefix, and
    // the second level is found by stepping over the first's 4 + 5 bytes.
    ASSERT_EQ(readTextureHeader(bytesOf(prefixed), prefixed.size(), levels), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(levels[0].mpData), levels[0].mByteSize), "abcde");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(levels[1].mpData), levels[1].mByteSize), "xy");
    EXPECT_EQ(levels[1].mWidth, 1u);
}

TEST(PixelFormats, HeaderRefusesWhatDoesNotFit)
{
    const std::string rgba4x4(64, '\0');
    // The 1 x 16385 row comes with its full 65540 bytes, so the height alone refuses it. Nine
    // region records need 108 bytes where 61 follow the header. A second level of 2 x 2 needs 16
    // bytes and gets 3.
    struct Case {
        const char* mName;
        std::string mData;
    } cases[] = {
        {"no header", std::string(27, '\0')},
        {"zero levels", textureData(0, 1, 4, 4, 0, rgba4x4)},
        {"seventeen levels", textureData(17, 1, 4, 4, 0, std::string(200, '\0'))},
        {"format 37", textureData(1, 37, 4, 4, 0, rgba4x4)},
        {"width 0", textureData(1, 1, 0, 4, 0, rgba4x4)},
        {"height above 16384", textureData(1, 1, 1, 16385, 0, std::string(65540, '\0'))},
        {"region records past the data", textureData(1, 1, 4, 4, 0, rgba4x4).substr(0, 24) + "\x09\0\0\0" + rgba4x4},
        {"level past the data", textureData(1, 1, 4, 4, 0, rgba4x4.substr(1))},
        {"second level past the data", textureData(2, 1, 4, 4, 0, rgba4x4 + "abc")},
        {"prefixed level past the data", textureData(1, 17, 4, 4, 0, prefixedLevel("abcd").substr(0, 7))},
        {"prefix past the data", textureData(2, 17, 4, 4, 0, prefixedLevel("abcd") + "\x01")},
        {"prefix of four gigabytes", textureData(1, 18, 4, 4, 0, std::string("\xff\xff\xff\xff", 4) + "data")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        Kiv::Testing::LogCapture log;
        TextureLevel levels[kMaxTextureLevels];
        // The fill makes the pointers non-null beforehand, so nulls afterwards prove that a
        // refusal clears the array, even when the first level did fit and the second did not.
        std::memset(levels, 0x5A, sizeof levels);
        EXPECT_EQ(readTextureHeader(bytesOf(c.mData), c.mData.size(), levels), 0u);
        for (const TextureLevel& level : levels)
            EXPECT_EQ(level.mpData, nullptr);
        ASSERT_EQ(log.count(), 1u);
        EXPECT_EQ(log.messages()[0].level, Kiv::Base::kLogWarning);
        if (c.mData.size() >= 28) {
            EXPECT_TRUE(log.contains("format ")) << log.messages()[0].text;
        }
    }
}

TEST(PixelFormats, ReverseTableMapsEachMetalFormatBack)
{
    const uint32_t listed[] = {10, 25, 40, 42, 55, 65, 70, 80, 92, 115, 160, 162, 164, 166, 180, 252, 253, 260};
    for (uint32_t metal : listed) {
        const int32_t engine = engineFormatFromMetal(metal);
        // Has to stop on -1: the next line would look up 4294967295 and read through the result,
        // and getPixelFormatInfo answers null for a format without an entry.
        ASSERT_GE(engine, 0) << metal;
        EXPECT_EQ(getPixelFormatInfo(uint32_t(engine))->mMetalFormat, metal) << metal;
    }
    EXPECT_EQ(engineFormatFromMetal(10), 23);
    EXPECT_EQ(engineFormatFromMetal(70), 1);
    EXPECT_EQ(engineFormatFromMetal(0), -1);
    EXPECT_EQ(engineFormatFromMetal(178), -1);
    EXPECT_EQ(getPixelFormatInfo(37), nullptr);
}

TEST(PixelFormats, ExpandsRgbToRgba)
{
    const uint8_t rgb[] = {1, 2, 3, 4, 5, 6};
    uint8_t rgba[8] = {};
    expandRgbToRgba(rgb, 2, 1, rgba);
    EXPECT_EQ(std::vector<uint8_t>(rgba, rgba + 8), (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
}

// What libwebp's packed outputs hold for one RGBA pixel.
std::vector<uint8_t> packed(const std::vector<uint8_t>& rgba, uint32_t mode)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        const uint8_t r = rgba[i], g = rgba[i + 1], b = rgba[i + 2], a = rgba[i + 3];
        switch (mode) {
        case 0:
            out.insert(out.end(), {r, g, b});
            break;
        case 1:
            out.insert(out.end(), {r, g, b, a});
            break;
        case 15:
            // Five, six and five bits, red first: 0xFF, 0x9C, 0x40 become 0xFC and 0xE8, the green
            // bits 100111 split three and three over the two bytes. Low bits are cut, not rounded.
            out.insert(out.end(), {uint8_t((r & 0xF8) | (g >> 5)), uint8_t(((g << 3) & 0xE0) | (b >> 3))});
            break;
        case 16:
            // Four bits each: 0x12, 0x34, 0x56, 0x78 become 0x13 and 0x57.
            out.insert(out.end(), {uint8_t((r & 0xF0) | (g >> 4)), uint8_t((b & 0xF0) | (a >> 4))});
            break;
        }
    }
    return out;
}

TEST(WebpLevels, LosslessLevelsDecodeExactlyInEveryMode)
{
    const std::vector<uint8_t> pixels = Kiv::Testing::rgbaPattern(5, 3);
    const std::string webp = Kiv::Testing::losslessWebp(pixels, 5, 3);
    ASSERT_FALSE(webp.empty());
    for (uint32_t mode : {0u, 1u, 15u, 16u}) {
        SCOPED_TRACE(mode);
        const std::vector<uint8_t> expected = packed(pixels, mode);
        // Into the caller's buffer.
        std::vector<uint8_t> buffer(expected.size(), 0xCD);
        uint8_t* target = buffer.data();
        uint32_t width = 0, height = 0;
        // A non-null target is decoded into in place, its rows following without padding: 5 x 3
        // takes 45, 60, 30 and 30 bytes in the four modes.
        ASSERT_EQ(decodeWebpLevel(bytesOf(webp), webp.size(), mode, 5, 3, &target, &width, &height), 1);
        EXPECT_EQ(target, buffer.data());
        EXPECT_EQ(width, 5u);
        EXPECT_EQ(height, 3u);
        EXPECT_EQ(buffer, expected);
        // Into a buffer of its own.
        uint8_t* own = nullptr;
        // A null target asks for a new array, which the caller then owns and frees with
        // memFreeArray. The size outputs may be null.
        ASSERT_EQ(decodeWebpLevel(bytesOf(webp), webp.size(), mode, 5, 3, &own, nullptr, nullptr), 1);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(own, own + expected.size()), expected);
        Kiv::Base::memFreeArray(own);
    }
}

TEST(WebpLevels, FailuresLeaveTheBufferAlone)
{
    const std::string larger = Kiv::Testing::losslessWebp(Kiv::Testing::rgbaPattern(4, 4), 4, 4);
    ASSERT_FALSE(larger.empty());
    // A WebP larger than its 2 x 2 level: nothing is written.
    std::vector<uint8_t> buffer(2 * 2 * 4 + 16, 0xCD);
    uint8_t* target = buffer.data();
    uint32_t width = 0, height = 0;
    Kiv::Testing::LogCapture log;
    // The WebP's own size is reported although the decode is refused. The 16 bytes behind the
    // level's 2 x 2 x 4 would show a write past its end.
    EXPECT_EQ(decodeWebpLevel(bytesOf(larger), larger.size(), 1, 2, 2, &target, &width, &height), 0);
    EXPECT_EQ(width, 4u);
    EXPECT_EQ(height, 4u);
    EXPECT_EQ(target, buffer.data());
    EXPECT_EQ(buffer, std::vector<uint8_t>(buffer.size(), 0xCD));

    const std::string smaller = Kiv::Testing::losslessWebp(Kiv::Testing::rgbaPattern(1, 2), 1, 2);
    // A smaller image is refused too: the size has to match the level.
    EXPECT_EQ(decodeWebpLevel(bytesOf(smaller), smaller.size(), 1, 2, 2, &target, nullptr, nullptr), 0);
    EXPECT_EQ(buffer, std::vector<uint8_t>(buffer.size(), 0xCD));

    // Broken data and an unknown upload format allocate nothing.
    const std::string good = Kiv::Testing::losslessWebp(Kiv::Testing::rgbaPattern(2, 2), 2, 2);
    uint8_t* own = nullptr;
    EXPECT_EQ(decodeWebpLevel(bytesOf(good), good.size() / 2, 1, 2, 2, &own, nullptr, nullptr), 0);
    EXPECT_EQ(own, nullptr);
    EXPECT_EQ(decodeWebpLevel(bytesOf(good), good.size(), 7, 2, 2, &own, nullptr, nullptr), 0);
    EXPECT_EQ(own, nullptr);
    // Eight bytes end before the WEBP tag of the RIFF header.
    EXPECT_EQ(decodeWebpLevel(bytesOf(good), 8, 1, 2, 2, &own, nullptr, nullptr), 0);
    EXPECT_EQ(own, nullptr);
}

} // namespace
