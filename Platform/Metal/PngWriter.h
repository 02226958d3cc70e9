#pragma once
// The one PNG writer: 8-bit RGBA rows, top row first.
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Platform {

// False (and an Error line) when the file cannot be written.
bool writePng(const std::string& path, uint32_t width, uint32_t height, const uint8_t* rgba, size_t bytesPerRow);
// The PNG file's bytes in memory.
std::vector<uint8_t> encodePng(uint32_t width, uint32_t height, const uint8_t* rgba, size_t bytesPerRow);

} // namespace Kiv::Platform
