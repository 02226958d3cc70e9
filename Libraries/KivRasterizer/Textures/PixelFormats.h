#pragma once
// Engine pixel formats 0 to 36: how a texture's stored data is laid out
// level by level, how large each level is and which Metal format it
// becomes; the texture header that starts a texture's data; the RGB
// expansion and the decode of levels stored as WebP.
#include "KivBase/Hash/Lookup2.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Kiv::Rasterizer {

constexpr uint32_t kPixelFormatCount = 37;
constexpr uint32_t kMaxTextureLevels = 16;
constexpr uint32_t kMaxTextureDimension = 16384;
// The header's fixed part and one region record.
constexpr size_t kTextureHeaderSize = 28;
constexpr size_t kTextureRegionSize = 12;
// The header's little-endian u32 fields by byte offset (the words at 0 and
// 8 are not read). The region records follow the header, then the levels.
constexpr size_t kTextureHeaderLevelCount = 4;
constexpr size_t kTextureHeaderFormat = 12;
constexpr size_t kTextureHeaderWidth = 16;
constexpr size_t kTextureHeaderHeight = 20;
constexpr size_t kTextureHeaderRegionCount = 24;
// Four bytes a pixel, red first.
constexpr uint32_t kPixelFormatRgba8 = 1;
// A region record's name hash: lookup2 with this seed of the name
// lower-cased.
constexpr uint32_t kTextureRegionHashSeed = 0x12345678;

// The region name hash of a name; 0 for an empty one.
inline uint32_t textureRegionNameHash(std::string_view name)
{
    if (name.empty())
        return 0;
    std::string lower(name);
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return Kiv::Base::hashLookup2(lower.data(), uint32_t(lower.size()), kTextureRegionHashSeed);
}

// levelByteSize of a format whose levels carry their own size.
constexpr uint64_t kSizePrefixedLevelBytes = 0xFFFFFFFFu;

struct PixelFormatInfo {
    uint32_t mMetalFormat; // 0: none
    uint8_t mUploadBits;
    uint8_t mUploadMinDimension;
    uint8_t mStoredBits;
    uint8_t mStoredMinDimension;
    uint8_t mMinLevelBytes;
    bool mbSizePrefixed;
};

// Null for a format above 36.
const PixelFormatInfo* getPixelFormatInfo(uint32_t format);
// The engine format of a Metal pixel format, or -1 when none maps to it.
int32_t engineFormatFromMetal(uint32_t metalFormat);

// One laid-out level. Laid out without data, the first field holds the
// level's byte offset instead of a pointer.
struct TextureLevel {
    union {
        const uint8_t* mpData;
        uintptr_t mOffset;
    };
    uint32_t mByteSize;
    uint32_t mLevel;
    uint32_t mWidth;
    uint32_t mHeight;
};
static_assert(sizeof(TextureLevel) == 24);

// The levels of the texture data of length bytes, laid out into the
// kMaxTextureLevels records (all zeroed first). 0 levels, with one Warning
// naming the format, for a level count of 0 or above 16, a format above 36,
// a width or height of 0 or above 16,384, region records or a level
// running past the data, or a level size that does not fit 32 bits.
uint32_t readTextureHeader(const uint8_t* data, size_t length, TextureLevel* levels);
// Lays out levelCount levels (at most 16) of data (length bytes), or only
// their dimensions and offsets when data is null. 0 when a level runs past
// the data or a level size does not fit 32 bits.
uint32_t layoutLevels(const uint8_t* data, size_t length, uint32_t format, uint32_t levelCount, uint32_t width,
                      uint32_t height, TextureLevel* levels);
// kSizePrefixedLevelBytes for size-prefixed formats; otherwise the larger of
// the minimum level size and width x height x stored bits / 8. 0 for an
// unknown format.
uint64_t levelByteSize(uint32_t format, uint32_t width, uint32_t height);
// width x height three-byte pixels as four bytes with alpha 255.
void expandRgbToRgba(const uint8_t* source, uint32_t width, uint32_t height, uint8_t* destination);

// Decodes a WebP level for the upload format (0 RGB, 1 RGBA, 15 RGB 565,
// 16 RGBA 4444). The WebP's size is reported through outWidth and
// outHeight when given. The image must be width x height, the level's own
// size: one of another size fails without writing. With *buffer set the
// decode writes there (the caller sized it for the level); otherwise a
// buffer from memAllocArray is stored through buffer, and freed and
// cleared again when the decode fails. 1 on success, 0 on failure.
int decodeWebpLevel(const uint8_t* data, size_t size, uint32_t uploadFormat, uint32_t width, uint32_t height,
                    uint8_t** buffer, uint32_t* outWidth, uint32_t* outHeight);

} // namespace Kiv::Rasterizer
