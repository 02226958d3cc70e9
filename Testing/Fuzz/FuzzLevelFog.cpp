// A level's fog settings as design data gives them to the client's level
// fog: the world rectangle (four f32: min x, min z, max x, max z), the
// texture size (i32), then occluders as a byte of point count and that many
// x, z pairs (f32, the last occluder cut at the end of the input). The fog
// is built, its shader parameters published and it is destroyed; a built
// fog must have claimed the context, added no more polygons than the
// occluders of 2 to 64 points and published finite parameters, and a
// refused one must have claimed nothing.
#include "FuzzSupport.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivGameplay/Client/Presentation/ClientFogOfWar.h"
#include "KivRasterizer/FogOfWar/FogLayers.h"
#include "KivRasterizer/FogOfWar/FogVisibility.h"
#include "KivRasterizer/FrontEnd/GlobalShaderParams.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace Fog = Kiv::Rasterizer::FogOfWar;
using Kiv::Base::readF32;
using Kiv::Base::readU32;
using Kiv::Gameplay::ClientFogOfWar;
using Kiv::Gameplay::FogOfWarOccluder;
using Kiv::Gameplay::FogOfWarSettings;
using Kiv::Math::Vector2;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kHeader = 20;
    if (size < kHeader)
        return 0;
    FogOfWarSettings settings{};
    settings.mbPresent = 1;
    settings.mWorldMin = {readF32(data), readF32(data + 4)};
    settings.mWorldMax = {readF32(data + 8), readF32(data + 12)};
    settings.mTextureSize = int32_t(readU32(data + 16));
    settings.mColour[0] = settings.mColour[3] = 1.0f;
    settings.mOpacity = 0.5f;

    std::vector<std::vector<Vector2>> polygons;
    size_t at = kHeader;
    while (at < size) {
        const uint32_t count = data[at++];
        std::vector<Vector2>& polygon = polygons.emplace_back();
        for (uint32_t p = 0; p < count && at + 8 <= size; ++p, at += 8)
            polygon.push_back({readF32(data + at), readF32(data + at + 4)});
    }
    std::vector<std::vector<const Vector2*>> lists(polygons.size());
    std::vector<FogOfWarOccluder> occluders(polygons.size());
    std::vector<const FogOfWarOccluder*> occluderList;
    uint32_t usable = 0;
    for (size_t i = 0; i < polygons.size(); ++i) {
        for (const Vector2& point : polygons[i])
            lists[i].push_back(&point);
        lists[i].push_back(nullptr);
        occluders[i].mppPoints = lists[i].data();
        occluderList.push_back(&occluders[i]);
        usable += polygons[i].size() >= 2 && polygons[i].size() <= ClientFogOfWar::kMaxOccluderPoints ? 1u : 0u;
    }
    occluderList.push_back(nullptr);
    settings.mppOccluders = occluderList.data();

    Fog::start();
    Kiv::Rasterizer::initGlobalShaderParams();
    const bool built = ClientFogOfWar::build(settings);
    const Kiv::Rasterizer::FogContext* context = Fog::getContext(0);
    if (built != (context != nullptr) || built != ClientFogOfWar::exists())
        std::abort();
    if (built) {
        if (context->mOccluderCount > usable)
            std::abort();
        ClientFogOfWar::publishShaderParams();
        const float* translate =
            Kiv::Rasterizer::getGlobalShaderParams()->floatPointer("FogOfWar.TranslateAndScale", 0);
        for (uint32_t i = 0; i < 4; ++i) {
            if (!std::isfinite(translate[i]))
                std::abort();
        }
    }
    ClientFogOfWar::destroy();
    if (Fog::getContext(0) || ClientFogOfWar::exists())
        std::abort();
    Kiv::Rasterizer::releaseGlobalShaderParams();
    Fog::stop();
    return 0;
}
