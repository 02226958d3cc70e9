// Texture data from files: the header is read and its levels laid out, the
// layout is redone without data, RGB levels are expanded and WebP levels
// decoded into buffers sized for their level, in every output mode.
#include "FuzzSupport.h"

#include "KivBase/Memory/Memory.h"
#include "KivRasterizer/Textures/PixelFormats.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Kiv::Rasterizer;
    // Levels large enough to cost more than a decode are left alone.
    constexpr uint64_t kMaxPixels = 1u << 18;
    constexpr uint32_t kModes[] = {0, 1, 15, 16};

    TextureLevel levels[kMaxTextureLevels];
    const uint32_t count = readTextureHeader(data, size, levels);
    if (count == 0)
        return 0;
    const uint32_t format = uint32_t(data[12]) | uint32_t(data[13]) << 8;
    const uint32_t mode = kModes[data[8] & 3];

    TextureLevel offsets[kMaxTextureLevels];
    layoutLevels(nullptr, 0, format, count, levels[0].mWidth, levels[0].mHeight, offsets);

    std::vector<uint8_t> buffer;
    for (uint32_t i = 0; i < count; ++i) {
        const TextureLevel& level = levels[i];
        const uint64_t pixels = uint64_t(level.mWidth) * level.mHeight;
        if (pixels > kMaxPixels)
            continue;
        if (format == 0 && level.mByteSize >= pixels * 3) {
            buffer.assign(pixels * 4, 0);
            expandRgbToRgba(level.mpData, level.mWidth, level.mHeight, buffer.data());
        }
        if (!getPixelFormatInfo(format)->mbSizePrefixed)
            continue;
        buffer.assign(pixels * 4, 0);
        uint8_t* target = buffer.data();
        uint32_t width = 0, height = 0;
        decodeWebpLevel(level.mpData, level.mByteSize, mode, level.mWidth, level.mHeight, &target, &width, &height);
        uint8_t* own = nullptr;
        if (decodeWebpLevel(level.mpData, level.mByteSize, mode, level.mWidth, level.mHeight, &own, nullptr, nullptr))
            Kiv::Base::memFreeArray(own);
    }
    return 0;
}
