#pragma once
// Writes texture data in the form the texture manager reads: the texture
// header, the region records (the named sub-images of an atlas: {name hash,
// x, y, width, height}, y from the top) and the levels. A file can be placed
// into a pack with PackWriter like any other texture. The content tool
// writes the game's own textures with it too.
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

struct AtlasRegion {
    std::string mName;
    uint16_t mX = 0;
    uint16_t mY = 0;
    uint16_t mWidth = 0;
    uint16_t mHeight = 0;
};

// Texture data: the 28-byte header, regionCount zeroed region records and
// the level bytes as given.
std::string textureData(uint32_t levelCount, uint32_t format, uint32_t width, uint32_t height,
                        uint32_t regionCount, const std::string& levels);
// One level of a size-prefixed format: its u32 size, then its bytes.
std::string prefixedLevel(const std::string& bytes);

// Squares of `side` pixels, one per name, side by side along the top row
// in the names' order.
std::vector<AtlasRegion> stripRegions(const std::vector<const char*>& names, uint16_t side);

// One RGBA level with the regions. rgba: width x height pixels of four
// bytes, row by row from the top; a shorter vector is padded with opaque
// white.
std::string atlasTexture(uint32_t width, uint32_t height, const std::vector<AtlasRegion>& regions,
                         std::vector<uint8_t> rgba = {});

} // namespace Kiv::Testing
