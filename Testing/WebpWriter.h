#pragma once
// Writes WebP images with libwebp's lossless encoder, and texture data
// (header, region records, levels) around them, for the texture tests and
// the texture-data fuzz seeds.
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

// A lossless WebP of width x height RGBA pixels (4 bytes each, row by
// row); empty when the encoder fails.
std::string losslessWebp(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height);
// A width x height RGBA test pattern whose pixels all differ.
std::vector<uint8_t> rgbaPattern(uint32_t width, uint32_t height);

// Texture data: the 28-byte header, regionCount zeroed region records and
// the level bytes as given.
std::string textureData(uint32_t levelCount, uint32_t format, uint32_t width, uint32_t height,
                        uint32_t regionCount, const std::string& levels);
// One level of a size-prefixed format: its u32 size, then its bytes.
std::string prefixedLevel(const std::string& bytes);

} // namespace Kiv::Testing
