#include "Testing/AtlasWriter.h"

#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivRasterizer/Textures/PixelFormats.h"
#include "Testing/WebpWriter.h"

#include <cstring>

namespace Kiv::Testing {

namespace {

// Four bytes a pixel.
constexpr uint32_t kRgbaFormat = 1;

} // namespace

std::string atlasTexture(uint32_t width, uint32_t height, const std::vector<AtlasRegion>& regions,
                         std::vector<uint8_t> rgba)
{
    rgba.resize(size_t(width) * height * 4, 0xff);
    std::string file = textureData(1, kRgbaFormat, width, height, uint32_t(regions.size()),
                                   std::string(rgba.begin(), rgba.end()));
    for (size_t i = 0; i < regions.size(); ++i) {
        const AtlasRegion& region = regions[i];
        const uint32_t hash = Kiv::Rasterizer::ResourceManager::regionNameHash(region.mName.c_str());
        const uint16_t fields[4] = {region.mX, region.mY, region.mWidth, region.mHeight};
        char* record = &file[Kiv::Rasterizer::kTextureHeaderSize + i * Kiv::Rasterizer::kTextureRegionSize];
        std::memcpy(record, &hash, 4);
        std::memcpy(record + 4, fields, 8);
    }
    return file;
}

} // namespace Kiv::Testing
