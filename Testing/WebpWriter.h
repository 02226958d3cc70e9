#pragma once
// Writes WebP images with libwebp's lossless encoder, for the texture tests
// and the texture-data fuzz seeds; the texture data around them
// (textureData, prefixedLevel) comes from AtlasWriter.
#include "Testing/AtlasWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

// A lossless WebP of width x height RGBA pixels (4 bytes each, row by
// row); empty when the encoder fails.
std::string losslessWebp(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height);
// A width x height RGBA test pattern whose pixels all differ.
std::vector<uint8_t> rgbaPattern(uint32_t width, uint32_t height);

} // namespace Kiv::Testing
