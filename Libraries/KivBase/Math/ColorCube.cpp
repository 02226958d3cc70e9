/*
 * Fills a caller's buffer with each combination of red, green and blue levels, as blue tiles side
 * by side in one image. Green picks the image row, blue the tile and red the column, so within a
 * row the write pointer only moves forward.
 */
#include "KivBase/Math/ColorCube.h"

#include "KivBase/Log/Log.h"

#include <cstddef>

namespace Kiv::Base {

uint8_t* makeIdentityColorCube(uint8_t* buffer, uint32_t edge, uint32_t bytesPerPixel, bool flipRows)
{
    if (!buffer || (bytesPerPixel != 3 && bytesPerPixel != 4)) {
        KIV_LOG(kLogError, "makeIdentityColorCube: bad buffer or %u bytes per pixel", bytesPerPixel);
        return nullptr;
    }
    // A one-level cube has nothing to spread over: its single entry is black.
    const float step = edge > 1 ? 1.0f / static_cast<float>(edge - 1) : 0.0f;
    const size_t rowPixels = static_cast<size_t>(edge) * edge;

    for (uint32_t green = 0; green < edge; ++green) {
        const uint32_t row = flipRows ? edge - 1 - green : green;
        uint8_t* out = buffer + row * rowPixels * bytesPerPixel;
        // The cast drops the fraction: for edge 3 the step is 0.5 and the levels become 0, 127 and
        // 255.
        const uint8_t g = static_cast<uint8_t>(static_cast<float>(green) * 255.0f * step);
        for (uint32_t blue = 0; blue < edge; ++blue) {
            const uint8_t b = static_cast<uint8_t>(static_cast<float>(blue) * 255.0f * step);
            for (uint32_t red = 0; red < edge; ++red) {
                out[0] = static_cast<uint8_t>(static_cast<float>(red) * 255.0f * step);
                out[1] = g;
                out[2] = b;
                out += bytesPerPixel;
            }
        }
    }
    return buffer;
}

} // namespace Kiv::Base
