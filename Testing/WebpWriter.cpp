/*
 * Encodes RGBA bytes to a lossless WebP with libwebp, and makes patterned pixels to feed it.
 */
#include "Testing/WebpWriter.h"

#include <webp/encode.h>

namespace Kiv::Testing {

std::string losslessWebp(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height)
{
    // The encoder is not told the vector's size, so a short one would be read past its end.
    if (rgba.size() != size_t(width) * height * 4)
        return {};
    uint8_t* output = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), int(width), int(height), int(width * 4), &output);
    std::string bytes(reinterpret_cast<const char*>(output), size);
    // libwebp allocated the output, so it is freed here, after the copy.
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

} // namespace Kiv::Testing
