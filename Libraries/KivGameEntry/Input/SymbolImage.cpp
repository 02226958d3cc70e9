#include "KivGameEntry/Input/SymbolImage.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "Platform/GameController/SymbolImages.h"

#include <cstring>
#include <string>

namespace Kiv::Input {

namespace {

// Larger than any symbol at point size 100; guards the size arithmetic.
constexpr double kMaxSymbolSide = 4096.0;

} // namespace

bool renderSymbolImage(const char* name, bool fill, uint8_t** outPixels, uint32_t* outWidth, uint32_t* outHeight)
{
    if (!name || !outPixels || !outWidth || !outHeight)
        return false;

    Kiv::Platform::SymbolConfiguration configuration;
    configuration.mPointSize = 100.0;
    configuration.mWeight = 4; // regular
    configuration.mScale = 2;  // medium

    Kiv::Platform::SymbolImage image;
    bool found = false;
    if (fill) {
        const std::string filled = std::string(name) + ".fill";
        found = Kiv::Platform::findSymbolImage(filled.c_str(), configuration, image);
    }
    if (!found)
        found = Kiv::Platform::findSymbolImage(name, configuration, image);
    if (!found)
        return false;

    // The bitmap covers the image's size in points, truncated.
    if (!(image.mWidth >= 1.0 && image.mHeight >= 1.0) || image.mWidth > kMaxSymbolSide ||
        image.mHeight > kMaxSymbolSide) {
        KIV_LOG(Kiv::Base::kLogWarning, "Symbol \"%s\" has no drawable size", name);
        return false;
    }
    const uint32_t width = static_cast<uint32_t>(image.mWidth);
    const uint32_t height = static_cast<uint32_t>(image.mHeight);
    const size_t bytes = size_t(width) * height * 4;
    auto* pixels = static_cast<uint8_t*>(Kiv::Base::memAllocArray(bytes));
    if (!pixels) {
        KIV_LOG(Kiv::Base::kLogError, "No memory for a %ux%u symbol bitmap", width, height);
        return false;
    }
    std::memset(pixels, 0, bytes);

    // The image drawn into a transparent layer, then filled with white where
    // it covers (source-in): premultiplied, every channel equals the alpha.
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = pixels + size_t(y) * width * 4;
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t alpha = image.sample(x, y, width, height);
            row[x * 4 + 0] = alpha;
            row[x * 4 + 1] = alpha;
            row[x * 4 + 2] = alpha;
            row[x * 4 + 3] = alpha;
        }
    }

    *outPixels = pixels;
    *outWidth = width;
    *outHeight = height;
    return true;
}

} // namespace Kiv::Input
