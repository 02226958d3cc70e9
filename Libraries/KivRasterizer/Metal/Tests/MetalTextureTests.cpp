/*
 * Builds textures from known bytes on the Metal back end, reads the Metal textures back and
 * compares them with the bytes that went in. One fixture texture is constructed before each test
 * and destroyed after it, and several tests call create on it repeatedly. The pixel patterns carry
 * their own evidence: each chain level has its own byte value, so a level read back tells which
 * source level it came from. Other tests look at the sampler, whose settings and rebuild bit share
 * one word, at the built-in textures and at wrapping a Metal texture made elsewhere.
 */
#include "KivRasterizer/Metal/MetalTextures.h"
#include "KivRasterizer/Textures/PixelFormats.h"
#include "MetalBackendFixture.h"
#include "Platform/Metal/MTLTexture.h"
#include "Testing/WebpWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace Kiv::Rasterizer;
using Kiv::Platform::MTLRegionMake2D;
using Kiv::Rasterizer::Testing::MetalBackendTest;

// RGBA8 data of a full chain from width x height, every byte of level L
// holding 10 + L.
std::vector<uint8_t> rgbaChain(uint32_t width, uint32_t height, uint32_t levels)
{
    std::vector<uint8_t> data;
    for (uint32_t level = 0; level < levels; ++level) {
        // A side stops at one pixel while the other goes on halving: 8 x 2 gives 8 x 2, 4 x 1, 2 x
        // 1, 1 x 1.
        const uint32_t w = std::max(width >> level, 1u);
        const uint32_t h = std::max(height >> level, 1u);
        data.insert(data.end(), size_t(w) * h * 4, uint8_t(10 + level));
    }
    return data;
}

// Takes the size from the Metal texture and not from getWidth(), which stays at the full size when
// the upload began at a later level. Four bytes per pixel are assumed and mpTexture is
// dereferenced, so tests assert isValid() first.
std::vector<uint8_t> readLevel(const Texture& texture, uint32_t level)
{
    const uint32_t w = std::max(texture.mpTexture->width() >> level, 1u);
    const uint32_t h = std::max(texture.mpTexture->height() >> level, 1u);
    std::vector<uint8_t> pixels(size_t(w) * h * 4);
    texture.mpTexture->getBytes(pixels.data(), w * 4, MTLRegionMake2D(0, 0, w, h), level);
    return pixels;
}

// Turns pixels into text so that a failed comparison prints readable colours. The length must be a
// multiple of four, as each round reads four bytes. Each pixel ends in a space, the last one too,
// so expected strings need that trailing space.
std::string hexPixels(const std::vector<uint8_t>& rgba)
{
    std::string text;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        // Eight hex digits, the space and the terminating zero fill the ten characters exactly.
        char pixel[10];
        std::snprintf(pixel, sizeof pixel, "%02x%02x%02x%02x ", rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
        text += pixel;
    }
    return text;
}

// Nests the texture's life inside the base fixture's: it is constructed after the base SetUp and
// destroyed before the base TearDown. Keep that order when adding members that need the back end.
class MetalTextureTest : public MetalBackendTest {
protected:
    void SetUp() override
    {
        MetalBackendTest::SetUp();
        mTexture.construct();
    }
    void TearDown() override
    {
        mTexture.destroy();
        MetalBackendTest::TearDown();
    }
    Texture mTexture = {};
};

TEST_F(MetalTextureTest, ConstructGivesTheDefaults)
{
    EXPECT_EQ(mTexture.getFormat(), 1u);
    EXPECT_EQ(mTexture.mMinLod, 0.0f);
    // The largest finite float, so by default the level of detail has no practical upper limit.
    EXPECT_EQ(mTexture.mMaxLod, 3.4028235e38f);
    EXPECT_EQ(mTexture.mSampler & kSamplerSettingsMask, 0);
    // The rebuild bit is set from the start, while the setting bits beside it are all zero.
    EXPECT_TRUE(mTexture.mSampler & kSamplerRebuild);
    EXPECT_FALSE(mTexture.isValid());
    EXPECT_EQ(mTexture.getTextureWidth(), 0u);
}

// The chain has levels of 32, 16, 8, 4, 2 and 1 pixels, and the last two are left out of the
// upload. From level 0 that leaves 6 - 0 - 2 = 4 levels, from level 2 it leaves 2, the first of
// them 32 >> 2 = 8 pixels wide.
TEST_F(MetalTextureTest, StoredLevelsUploadTheLargestFromTheFirstLevel)
{
    const struct {
        uint32_t firstLevel;
        uint32_t size;
        std::vector<uint32_t> levels; // chain levels in the texture's levels
    } cases[] = {
        {0, 32, {0, 1, 2, 3}},
        {2, 8, {2, 3}},
        {9, 1, {5}}, // limited to the last level: 6 - 5 - 2 < 1 gives the empty texture
    };
    const std::vector<uint8_t> data = rgbaChain(32, 32, 6);
    for (const auto& c : cases) {
        mTexture.create(data.data(), data.size(), 32, 32, 6, 1, c.firstLevel, 0);
        ASSERT_TRUE(mTexture.isValid()) << c.firstLevel;
        if (c.firstLevel == 9) {
            // The empty texture has the full width of 32 and a single level, so the size and level
            // list of this row do not apply to it.
            EXPECT_EQ(mTexture.mpTexture->mipmapLevelCount(), 1u);
            EXPECT_EQ(mTexture.getTextureWidth(), 32u);
            continue;
        }
        EXPECT_EQ(mTexture.getTextureWidth(), c.size) << c.firstLevel;
        EXPECT_EQ(mTexture.getTextureHeight(), c.size) << c.firstLevel;
        // getWidth() reports the size handed to create, whichever level the upload began at;
        // getTextureWidth() follows the uploaded level.
        EXPECT_EQ(mTexture.getWidth(), 32u);
        ASSERT_EQ(mTexture.mpTexture->mipmapLevelCount(), c.levels.size()) << c.firstLevel;
        for (uint32_t i = 0; i < c.levels.size(); ++i) {
            const std::vector<uint8_t> pixels = readLevel(mTexture, i);
            // For first level 2 the texture's level 0 must hold 12 in each byte and its level 1
            // must hold 13. The expected vector borrows the length read back, so this line checks
            // values and the lines above check sizes.
            EXPECT_EQ(pixels, std::vector<uint8_t>(pixels.size(), uint8_t(10 + c.levels[i])))
                << "first " << c.firstLevel << " level " << i;
        }
    }
}

TEST_F(MetalTextureTest, RgbIsUploadedAsRgbaWithOpaqueAlpha)
{
    // Two pixels of three bytes in format 0. The texture reports format 1 afterwards, because the
    // stored pixels have four channels.
    const uint8_t rgb[] = {1, 2, 3, 4, 5, 6};
    mTexture.create(rgb, sizeof rgb, 2, 1, 1, 0, 0, 0);
    ASSERT_TRUE(mTexture.isValid());
    EXPECT_EQ(mTexture.getFormat(), 1u);
    EXPECT_EQ(mTexture.mpTexture->pixelFormat(), Kiv::Platform::kMTLPixelFormatRGBA8Unorm);
    EXPECT_EQ(readLevel(mTexture, 0), (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
}

TEST_F(MetalTextureTest, WebpLevelsDecodeOnUpload)
{
    using Kiv::Testing::rgbaPattern;
    const std::vector<uint8_t> large = rgbaPattern(8, 4);
    const std::vector<uint8_t> small = rgbaPattern(4, 2);
    // The levels lie one behind the other, largest first, each wrapped by prefixedLevel. Lossless
    // coding lets the decoded pixels be compared for equality, and the two patterns differ in
    // size, so neither level can stand in for the other.
    const std::string levels = Kiv::Testing::prefixedLevel(Kiv::Testing::losslessWebp(large, 8, 4))
                               + Kiv::Testing::prefixedLevel(Kiv::Testing::losslessWebp(small, 4, 2));
    mTexture.create(reinterpret_cast<const uint8_t*>(levels.data()), levels.size(), 8, 4, 2, 17, 0, 0);
    ASSERT_TRUE(mTexture.isValid());
    EXPECT_EQ(mTexture.getFormat(), 1u);
    EXPECT_EQ(readLevel(mTexture, 0), large);
    EXPECT_EQ(readLevel(mTexture, 1), small);
}

TEST_F(MetalTextureTest, FormatsWithoutAMetalTextureStayInvalid)
{
    for (uint32_t format : {2u, 3u, 4u, 5u, 6u, 13u}) {
        // 4096 bytes are 16 for each of the 16 x 16 pixels, so the data is ample. The second
        // create passes no data at all; both leave the texture invalid, yet the requested width is
        // still recorded.
        const std::vector<uint8_t> data(4096, 7);
        mTexture.create(data.data(), data.size(), 16, 16, 1, format, 0, 0);
        EXPECT_FALSE(mTexture.isValid()) << format;
        mTexture.create(nullptr, 0, 16, 16, 1, format, 0, 0);
        EXPECT_FALSE(mTexture.isValid()) << format;
        EXPECT_EQ(mTexture.getWidth(), 16u);
    }
}

TEST_F(MetalTextureTest, DataThatDoesNotLayOutGivesTheEmptyTexture)
{
    // Two RGBA levels of 32 x 32 need 4096 + 1024 = 5120 bytes. With 100 the texture is still
    // valid, but it has one level instead of the two asked for.
    const std::vector<uint8_t> shortData(100, 1);
    mTexture.create(shortData.data(), shortData.size(), 32, 32, 2, 1, 0, 0);
    ASSERT_TRUE(mTexture.isValid());
    EXPECT_EQ(mTexture.mpTexture->mipmapLevelCount(), 1u);
    EXPECT_EQ(mTexture.getTextureWidth(), 32u);
}

TEST_F(MetalTextureTest, SamplerSettingsGiveTheDescriptor)
{
    using namespace Kiv::Platform;
    const std::vector<uint8_t> data = rgbaChain(8, 8, 4);
    const struct {
        uint32_t levels;
        uint32_t mip;
        MTLSamplerMipFilter expected;
    } mips[] = {
        {1, 0, kMTLSamplerMipFilterNotMipmapped}, {1, 1, kMTLSamplerMipFilterNotMipmapped},
        {1, 3, kMTLSamplerMipFilterNotMipmapped}, {4, 0, kMTLSamplerMipFilterNearest},
        {4, 1, kMTLSamplerMipFilterLinear},       {4, 2, kMTLSamplerMipFilterNotMipmapped},
        {4, 3, kMTLSamplerMipFilterLinear},
    };
    // With one level each mip setting tried gives no mipmapping. With four levels the setting
    // decides: 0 is nearest, 1 and 3 are linear, 2 turns it off.
    for (const auto& c : mips) {
        mTexture.create(data.data(), data.size(), 8, 8, c.levels, 1, 0, 0);
        mTexture.setFilters(1, 2, c.mip);
        EXPECT_EQ(samplerDescriptorFor(mTexture).mipFilter, c.expected) << c.levels << " " << c.mip;
    }
    mTexture.setFilters(0, 2, 0);
    // Three different modes, so that two swapped axes would show both in the descriptor and in the
    // getters.
    mTexture.setAddressModes(1, 2, 3);
    mTexture.setLodRange(1.0f, 2.0f);
    const MTLSamplerDescriptor descriptor = samplerDescriptorFor(mTexture);
    EXPECT_EQ(descriptor.minFilter, kMTLSamplerMinMagFilterNearest);
    EXPECT_EQ(descriptor.magFilter, kMTLSamplerMinMagFilterLinear);
    EXPECT_EQ(descriptor.sAddressMode, kMTLSamplerAddressModeRepeat);
    EXPECT_EQ(descriptor.tAddressMode, kMTLSamplerAddressModeMirrorRepeat);
    EXPECT_EQ(descriptor.rAddressMode, kMTLSamplerAddressModeClampToEdge);
    EXPECT_EQ(descriptor.lodMinClamp, 1.0f);
    EXPECT_EQ(descriptor.lodMaxClamp, 2.0f);
    EXPECT_EQ(mTexture.getAddressModeS(), 1u);
    EXPECT_EQ(mTexture.getAddressModeT(), 2u);
    EXPECT_EQ(mTexture.getAddressModeR(), 3u);
    EXPECT_EQ(mTexture.getMinFilter(), 0u);
    EXPECT_EQ(mTexture.getMagFilter(), 2u);
    EXPECT_EQ(mTexture.getMipFilter(), 0u);
}

TEST_F(MetalTextureTest, ChangedSettingsRebuildTheSamplerOnce)
{
    mTexture.create(nullptr, 0, 4, 4, 1, 1, 0, 0);
    Kiv::Platform::MTLSamplerState* first = getSamplerState(&mTexture);
    ASSERT_NE(first, nullptr);
    // With no setting changed in between, the same sampler object comes back.
    EXPECT_EQ(getSamplerState(&mTexture), first);
    // Bits 13-15 belong to no setting and are kept.
    mTexture.mSampler |= 0xe000;
    mTexture.setFilters(1, 1, 1);
    EXPECT_TRUE(mTexture.mSampler & kSamplerRebuild);
    Kiv::Platform::MTLSamplerState* rebuilt = getSamplerState(&mTexture);
    // Only checked for null: if the first sampler has been freed, the new one may sit at the same
    // address, so comparing the two pointers would prove nothing.
    EXPECT_NE(rebuilt, nullptr);
    EXPECT_FALSE(mTexture.mSampler & kSamplerRebuild);
    EXPECT_EQ(getSamplerState(&mTexture), rebuilt);
    // The texture is the only owner of the new sampler.
    EXPECT_EQ(mTexture.mpSampler.use_count(), 1);
    EXPECT_EQ(mTexture.mSampler & 0xe000, 0xe000);
}

TEST_F(MetalTextureTest, BuiltinTexturesHoldTheirPixels)
{
    const struct {
        uint32_t index;
        std::string pixels;
    } cases[] = {
        {0, [] { std::string s; for (int i = 0; i < 16; ++i) s += "ffffffff "; return s; }()},
        {1, [] { std::string s; for (int i = 0; i < 16; ++i) s += "00000000 "; return s; }()},
        {2, "ff0000ff ff00ffff ff88ffff 00ff00ff ffff00ff 44ff44ff 00bb44ff 8800ffff "
            "0088ffff 0088ffff 44ff44ff 0088ffff 0000ffff 88ff88ff 44bbffff 00ffffff "},
    };
    // Each built-in texture is 4 x 4 with one level, so an expected string lists 16 pixels row by
    // row. Index 3 lies past the last of them and gives null.
    for (const auto& c : cases) {
        Texture* texture = Backend::getBuiltinTexture(c.index);
        ASSERT_NE(texture, nullptr);
        ASSERT_TRUE(texture->isValid());
        EXPECT_EQ(texture->getTextureWidth(), 4u);
        EXPECT_EQ(texture->mpTexture->mipmapLevelCount(), 1u);
        EXPECT_EQ(texture->mSampler & kSamplerSettingsMask, 0);
        EXPECT_EQ(hexPixels(readLevel(*texture, 0)), c.pixels) << c.index;
    }
    EXPECT_EQ(Backend::getBuiltinTexture(3), nullptr);
}

TEST_F(MetalTextureTest, WrappingReadsTheMetalTexture)
{
    // Width, height, level count and format all differ, so a mixed-up field would be seen when the
    // wrapped texture reports them.
    std::shared_ptr<Kiv::Platform::MTLTexture> metal = createMetalTexture(6, 3, 2, 28, kTextureRenderTarget);
    ASSERT_TRUE(metal);
    EXPECT_TRUE(metal->usage() & Kiv::Platform::kMTLTextureUsageRenderTarget);
    wrapMetalTexture(&mTexture, metal);
    EXPECT_EQ(mTexture.getFormat(), 28u);
    EXPECT_EQ(mTexture.getWidth(), 6u);
    EXPECT_EQ(mTexture.getHeight(), 3u);
    EXPECT_EQ(mTexture.mLevelCount, 2u);
    // Wrapping null clears the format and size that the earlier wrap had filled in.
    wrapMetalTexture(&mTexture, nullptr);
    EXPECT_EQ(mTexture.getFormat(), 0u);
    EXPECT_EQ(mTexture.getWidth(), 0u);
    EXPECT_FALSE(mTexture.isValid());
    // Memoryless from the flag bit.
    mTexture.setFlags(kTextureMemoryless | kTextureRenderTarget);
    EXPECT_TRUE(mTexture.isMemoryless());
}

} // namespace
