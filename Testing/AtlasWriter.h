#pragma once
// Writes a texture file with an atlas table: the texture header, one region
// record a named sub-image ({name hash, x, y, width, height}, y from the
// top) and one RGBA level. The file can be placed into a pack with
// PackWriter like any other texture.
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

// rgba: width x height pixels of four bytes, row by row from the top; a
// shorter vector is padded with opaque white.
std::string atlasTexture(uint32_t width, uint32_t height, const std::vector<AtlasRegion>& regions,
                         std::vector<uint8_t> rgba = {});

} // namespace Kiv::Testing
