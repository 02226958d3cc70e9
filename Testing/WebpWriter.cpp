#include "Testing/WebpWriter.h"

#include <webp/encode.h>

namespace Kiv::Testing {

namespace {

void appendU32(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(char((value >> shift) & 0xFF));
}

} // namespace

std::string losslessWebp(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height)
{
    if (rgba.size() != size_t(width) * height * 4)
        return {};
    uint8_t* output = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), int(width), int(height), int(width * 4), &output);
    std::string bytes(reinterpret_cast<const char*>(output), size);
    WebPFree(output);
    return bytes;
}

std::vector<uint8_t> rgbaPattern(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const size_t pixel = i / 4;
        pixels[i] = uint8_t(pixel * 37);
        pixels[i + 1] = uint8_t(pixel * 11 + 5);
        pixels[i + 2] = uint8_t(255 - pixel * 3);
        pixels[i + 3] = uint8_t(pixel % 2 ? 255 : 128 + pixel);
    }
    return pixels;
}

std::string textureData(uint32_t levelCount, uint32_t format, uint32_t width, uint32_t height,
                        uint32_t regionCount, const std::string& levels)
{
    std::string out;
    for (uint32_t field : {0u, levelCount, 0u, format, width, height, regionCount})
        appendU32(out, field);
    out.append(size_t(regionCount) * 12, '\0');
    return out + levels;
}

std::string prefixedLevel(const std::string& bytes)
{
    std::string out;
    appendU32(out, uint32_t(bytes.size()));
    return out + bytes;
}

} // namespace Kiv::Testing
