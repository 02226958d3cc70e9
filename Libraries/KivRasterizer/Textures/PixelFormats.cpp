/*
 * Describes how texture data is stored and turns it into levels ready for upload. One constant
 * table, indexed by engine format, supplies the bit counts and minimum sides that the size and
 * layout functions work from. readTextureHeader checks the fixed header, skips the region records
 * and passes the rest to layoutLevels, which walks the levels from largest to smallest. The
 * laid-out levels point into the caller's data, so that data must outlive them. Expansion and WebP
 * decoding then work on one level at a time, and no function keeps state between calls.
 */
#include "KivRasterizer/Textures/PixelFormats.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"

#include <webp/decode.h>

#include <cstring>

namespace Kiv::Rasterizer {

namespace {

// Metal, upload bits, upload minimum, stored bits, stored minimum, minimum
// level bytes, size-prefixed.
constexpr PixelFormatInfo kFormats[kPixelFormatCount] = {
    {0, 0, 1, 24, 1, 0, false},    // 0 RGB, uploaded as 1 after expansion
    {70, 32, 1, 32, 1, 0, false},  // 1 RGBA8Unorm
    {0, 4, 4, 4, 4, 0, false},     // 2
    {0, 8, 4, 8, 4, 0, false},     // 3
    {0, 8, 4, 8, 4, 0, false},     // 4
    {0, 0, 1, 24, 1, 0, false},    // 5
    {0, 0, 1, 32, 1, 0, false},    // 6
    {160, 2, 8, 2, 8, 32, false},  // 7 PVRTC RGB 2 bpp
    {162, 4, 8, 4, 8, 32, false},  // 8 PVRTC RGB 4 bpp
    {164, 2, 8, 2, 8, 32, false},  // 9 PVRTC RGBA 2 bpp
    {166, 4, 8, 4, 8, 32, false},  // 10 PVRTC RGBA 4 bpp
    {10, 8, 1, 8, 1, 0, false},    // 11 R8Unorm
    {180, 0, 4, 4, 4, 0, false},   // 12 ETC2 RGB8
    {0, 0, 1, 24, 1, 0, false},    // 13
    {80, 32, 1, 32, 1, 0, false},  // 14 BGRA8Unorm
    {40, 16, 1, 16, 1, 0, false},  // 15 B5G6R5Unorm
    {42, 16, 1, 16, 1, 0, false},  // 16 ABGR4Unorm
    {70, 32, 1, 0, 1, 0, true},    // 17 RGBA8Unorm, WebP levels
    {70, 32, 1, 0, 1, 0, true},    // 18
    {70, 32, 1, 0, 1, 0, true},    // 19
    {70, 32, 1, 0, 1, 0, true},    // 20
    {252, 32, 1, 32, 1, 0, false}, // 21 Depth32Float
    {253, 8, 1, 8, 1, 0, false},   // 22 Stencil8
    {10, 8, 1, 8, 1, 0, false},    // 23 R8Unorm
    {180, 4, 4, 4, 4, 0, false},   // 24 ETC2 RGB8
    {178, 4, 4, 8, 4, 0, false},   // 25 EAC RGBA8
    {208, 0, 6, 0, 6, 0, true},    // 26 ASTC 6x6 LDR
    {212, 0, 8, 0, 8, 0, true},    // 27 ASTC 8x8 LDR
    {55, 32, 1, 32, 1, 0, false},  // 28 R32Float
    {25, 16, 1, 16, 1, 0, false},  // 29 R16Float
    {65, 32, 1, 32, 1, 0, false},  // 30 RG16Float
    {105, 64, 1, 64, 1, 0, false}, // 31 RG32Float: eight bytes per pixel stored as well
    {115, 64, 1, 64, 1, 0, false}, // 32 RGBA16Float
    {142, 0, 4, 8, 4, 0, false},   // 33 BC5 RG Unorm
    {150, 0, 4, 8, 4, 0, false},   // 34 BC6H RGB Float
    {92, 32, 1, 32, 1, 0, false},  // 35 RG11B10Float
    {260, 40, 1, 40, 1, 0, false}, // 36 Depth32Float_Stencil8
};

struct MetalToEngine {
    uint32_t mMetal;
    uint32_t mEngine;
};

// Several engine formats can share one Metal format, so this table fixes which one the reverse
// lookup returns: 70 gives 1 and not 17 to 20, and 10 gives 23 and not 11. Metal formats without a
// row, such as 208, give -1.
constexpr MetalToEngine kFromMetal[] = {
    {10, 23},  {25, 29},  {40, 15},  {42, 16},  {55, 28},  {65, 30},  {70, 1},   {80, 14},  {92, 35},
    {115, 32}, {160, 7},  {162, 8},  {164, 9},  {166, 10}, {180, 12}, {252, 21}, {253, 22}, {260, 36},
};

// Reading byte by byte works at any alignment and on any byte order. Each byte is widened before
// the shift, so a high top byte does not overflow an int. The caller must have checked that four
// bytes are there.
uint32_t readU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Halves with rounding down, then applies the format's minimum: 5 becomes 2 with a minimum of 1,
// and 8 stays 8 with a minimum of 8.
uint32_t nextDimension(uint32_t value, uint32_t minimum)
{
    value >>= 1;
    return value < minimum ? minimum : value;
}

} // namespace

const PixelFormatInfo* getPixelFormatInfo(uint32_t format)
{
    return format < kPixelFormatCount ? &kFormats[format] : nullptr;
}

int32_t engineFormatFromMetal(uint32_t metalFormat)
{
    for (const MetalToEngine& entry : kFromMetal) {
        if (entry.mMetal == metalFormat)
            return int32_t(entry.mEngine);
    }
    // 0 is a valid engine format, so a miss needs a value of its own.
    return -1;
}

uint64_t levelByteSize(uint32_t format, uint32_t width, uint32_t height)
{
    const PixelFormatInfo* info = getPixelFormatInfo(format);
    if (!info)
        return 0;
    if (info->mbSizePrefixed)
        return kSizePrefixedLevelBytes;
    // The product is formed in 64 bits, since a 16384 x 16384 level of 64-bit pixels takes 2 GiB
    // and its bit count is eight times that. Format 7 at 8 x 8 gives 8 * 8 * 2 / 8 = 16 bytes,
    // which the minimum raises to 32.
    const uint64_t bytes = uint64_t(width) * height * info->mStoredBits / 8;
    return bytes < info->mMinLevelBytes ? info->mMinLevelBytes : bytes;
}

uint32_t layoutLevels(const uint8_t* data, size_t length, uint32_t format, uint32_t levelCount, uint32_t width,
                      uint32_t height, TextureLevel* levels)
{
    const PixelFormatInfo* info = getPixelFormatInfo(format);
    if (!info || levelCount > kMaxTextureLevels)
        return 0;
    // While data is given, position never passes length, so length - position below cannot wrap.
    // Format 1 at 4 x 4 with three levels takes 64, 16 and 4 bytes, at positions 0, 64 and 80.
    uint64_t position = 0;
    for (uint32_t index = 0; index < levelCount; ++index) {
        TextureLevel& level = levels[index];
        level.mLevel = index;
        level.mWidth = width;
        level.mHeight = height;
        uint64_t bytes = 0;
        if (info->mbSizePrefixed) {
            // Without data there is no prefix to read, so the levels of such a format get a size
            // and an offset of 0 and only their dimensions mean anything.
            if (data) {
                // Checking for fewer than four bytes first keeps length - 4 from wrapping to a
                // huge value.
                if (length < 4 || position > length - 4)
                    return 0;
                bytes = readU32(data + position);
                position += 4;
            }
        } else {
            bytes = levelByteSize(format, width, height);
        }
        if (bytes > UINT32_MAX)
            return 0;
        if (data) {
            // Returning here leaves the earlier levels filled in. readTextureHeader clears them
            // again, while a direct caller has to go by the return value.
            if (bytes > length - position)
                return 0;
            level.mpData = data + position;
        } else {
            level.mOffset = uintptr_t(position);
        }
        level.mByteSize = uint32_t(bytes);
        position += bytes;
        width = nextDimension(width, info->mStoredMinDimension);
        height = nextDimension(height, info->mStoredMinDimension);
    }
    return levelCount;
}

uint32_t readTextureHeader(const uint8_t* data, size_t length, TextureLevel* levels)
{
    std::memset(levels, 0, sizeof(TextureLevel) * kMaxTextureLevels);
    if (!data || length < kTextureHeaderSize) {
        KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: texture data of %zu bytes has no header", length);
        return 0;
    }
    const uint32_t levelCount = readU32(data + kTextureHeaderLevelCount);
    const uint32_t format = readU32(data + kTextureHeaderFormat);
    const uint32_t width = readU32(data + kTextureHeaderWidth);
    const uint32_t height = readU32(data + kTextureHeaderHeight);
    // Held in 64 bits so that a huge count times 12 cannot wrap and slip past the bounds check
    // below.
    const uint64_t regions = readU32(data + kTextureHeaderRegionCount);
    const char* problem = nullptr;
    if (levelCount == 0 || levelCount > kMaxTextureLevels)
        problem = "a level count of 0 or above 16";
    else if (format >= kPixelFormatCount)
        problem = "an unknown format";
    else if (width == 0 || height == 0 || width > kMaxTextureDimension || height > kMaxTextureDimension)
        problem = "a size of 0 or above 16384";
    else if (regions * kTextureRegionSize > length - kTextureHeaderSize)
        problem = "region records past the data";
    if (!problem) {
        // The region check has shown that start is at most length, so length - start is the exact
        // number of bytes left for levels.
        const size_t start = kTextureHeaderSize + size_t(regions) * kTextureRegionSize;
        if (layoutLevels(data + start, length - start, format, levelCount, width, height, levels) == levelCount)
            return levelCount;
        std::memset(levels, 0, sizeof(TextureLevel) * kMaxTextureLevels);
        problem = "a level past the data";
    }
    KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: texture of format %u (%u x %u, %u levels) refused: %s", format,
            width, height, levelCount, problem);
    return 0;
}

// The two buffers must not overlap. Expanding in place would write the first alpha to byte 3,
// which is the red of the second pixel before it is read.
void expandRgbToRgba(const uint8_t* source, uint32_t width, uint32_t height, uint8_t* destination)
{
    const size_t pixels = size_t(width) * height;
    for (size_t i = 0; i < pixels; ++i) {
        destination[4 * i] = source[3 * i];
        destination[4 * i + 1] = source[3 * i + 1];
        destination[4 * i + 2] = source[3 * i + 2];
        destination[4 * i + 3] = 255;
    }
}

int decodeWebpLevel(const uint8_t* data, size_t size, uint32_t uploadFormat, uint32_t width, uint32_t height,
                    uint8_t** buffer, uint32_t* outWidth, uint32_t* outHeight)
{
    WebPDecoderConfig config;
    if (!buffer || !data || !WebPInitDecoderConfig(&config))
        return 0;
    // Reads only the image's header, so a size mismatch is found before any memory is taken or
    // pixels are written. The size is reported even when the mismatch then fails the call.
    if (WebPGetFeatures(data, size, &config.input) != VP8_STATUS_OK)
        return 0;
    const uint32_t imageWidth = uint32_t(config.input.width);
    const uint32_t imageHeight = uint32_t(config.input.height);
    if (outWidth)
        *outWidth = imageWidth;
    if (outHeight)
        *outHeight = imageHeight;
    if (imageWidth != width || imageHeight != height) {
        KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: WebP level of %u x %u in a level of %u x %u", imageWidth,
                imageHeight, width, height);
        return 0;
    }

    WEBP_CSP_MODE mode = MODE_RGBA;
    uint32_t bits = 0;
    // Another upload format leaves bits at 0. The byte count is then 0 as well, and the call fails
    // before a buffer is allocated.
    switch (uploadFormat) {
    case 0:
        mode = MODE_RGB;
        bits = 24;
        break;
    case 1:
        mode = MODE_RGBA;
        bits = 32;
        break;
    case 15:
        mode = MODE_RGB_565;
        bits = 16;
        break;
    case 16:
        mode = MODE_RGBA_4444;
        bits = 16;
        break;
    default:
        break;
    }
    const size_t stride = size_t(bits) * imageWidth / 8;
    const size_t bytes = stride * imageHeight;
    if (bytes == 0)
        return 0;
    // Remembers who owns the buffer: a failed decode frees only memory taken here and leaves a
    // caller's buffer in place.
    const bool allocated = *buffer == nullptr;
    if (allocated)
        *buffer = static_cast<uint8_t*>(Kiv::Base::memAllocArray(bytes));

    config.options.dithering_strength = 100;
    config.output.colorspace = mode;
    // Tells libwebp that the pixel memory is not its own. It decodes straight into *buffer, and
    // WebPFreeDecBuffer below does not free it.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = *buffer;
    config.output.u.RGBA.stride = int(stride);
    config.output.u.RGBA.size = bytes;
    const bool decoded = WebPDecode(data, size, &config) == VP8_STATUS_OK;
    WebPFreeDecBuffer(&config.output);
    if (decoded)
        return 1;
    if (allocated) {
        Kiv::Base::memFreeArray(*buffer);
        *buffer = nullptr;
    }
    return 0;
}

} // namespace Kiv::Rasterizer
