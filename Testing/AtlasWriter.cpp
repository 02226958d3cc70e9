/*
 * Assembles texture files in a string: a zeroed header whose fields are patched in at their
 * offsets, then zeroed region records, then the level bytes. atlasTexture builds on textureData
 * and goes back to fill in the region records, which textureData alone leaves blank.
 */
#include "Testing/AtlasWriter.h"

#include "KivRasterizer/Textures/PixelFormats.h"

#include <cstring>

namespace Kiv::Testing {

namespace {

namespace R = Kiv::Rasterizer;

// Writes the low byte first on any host: 0x12345678 becomes 78 56 34 12. The four bytes must
// already exist in the string.
void putU32(std::string& out, size_t at, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out[at + size_t(shift / 8)] = char((value >> shift) & 0xFF);
}

void appendU32(std::string& out, uint32_t value)
{
    out.append(4, '\0');
    putU32(out, out.size() - 4, value);
}

} // namespace

std::string textureData(uint32_t levelCount, uint32_t format, uint32_t width, uint32_t height,
                        uint32_t regionCount, const std::string& levels)
{
    std::string out(R::kTextureHeaderSize, '\0');
    putU32(out, R::kTextureHeaderLevelCount, levelCount);
    putU32(out, R::kTextureHeaderFormat, format);
    putU32(out, R::kTextureHeaderWidth, width);
    putU32(out, R::kTextureHeaderHeight, height);
    putU32(out, R::kTextureHeaderRegionCount, regionCount);
    out.append(size_t(regionCount) * R::kTextureRegionSize, '\0');
    return out + levels;
}

std::string prefixedLevel(const std::string& bytes)
{
    std::string out;
    // The size counts the level's bytes only, not the four of the prefix.
    appendU32(out, uint32_t(bytes.size()));
    return out + bytes;
}

std::vector<AtlasRegion> stripRegions(const std::vector<const char*>& names, uint16_t side)
{
    std::vector<AtlasRegion> regions;
    uint16_t x = 0;
    for (const char* name : names) {
        regions.push_back({name, x, 0, side, side});
        // Three names with side 16 land at x 0, 16 and 32. The names times the side must stay
        // within 16 bits, or x wraps around.
        x = uint16_t(x + side);
    }
    return regions;
}

std::string atlasTexture(uint32_t width, uint32_t height, const std::vector<AtlasRegion>& regions,
                         std::vector<uint8_t> rgba)
{
    // Pads with 0xff in all four channels and also cuts a longer vector down, so the level matches
    // the header's size exactly.
    rgba.resize(size_t(width) * height * 4, 0xff);
    std::string file = textureData(1, R::kPixelFormatRgba8, width, height, uint32_t(regions.size()),
                                   std::string(rgba.begin(), rgba.end()));
    for (size_t i = 0; i < regions.size(); ++i) {
        const AtlasRegion& region = regions[i];
        const uint32_t hash = R::textureRegionNameHash(region.mName);
        const uint16_t fields[4] = {region.mX, region.mY, region.mWidth, region.mHeight};
        char* record = &file[R::kTextureHeaderSize + i * R::kTextureRegionSize];
        // The name's hash fills bytes 0 to 3 of the record, and x, y, width and height follow as
        // 16-bit values in bytes 4 to 11.
        std::memcpy(record, &hash, 4);
        std::memcpy(record + 4, fields, 8);
    }
    return file;
}

} // namespace Kiv::Testing
