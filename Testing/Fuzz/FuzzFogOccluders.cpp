// Level occluder polygons and vision sources for the fog of war: a byte
// of source count (at most 8), each source as x, y, radius (f32), then
// polygons as a u16 point count and that many x, y pairs (f32, the last
// polygon cut at the end of the input). Every polygon is added, the
// visibility is computed for two frames and each source's triangles are
// checked to stay within the limits. Each source's x, y and radius also
// give a fog layer's world rectangle (origin x, y, size radius x radius),
// whose projection must stay finite.
#include "FuzzSupport.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivRasterizer/FogOfWar/FogLayers.h"
#include "KivRasterizer/FogOfWar/FogVisibility.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace Fog = Kiv::Rasterizer::FogOfWar;
using Kiv::Base::readF32;
using Kiv::Base::readU16;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint32_t sources = data[0] % 9u;
    size_t at = 1;
    if (size < at + sources * 12u)
        return 0;
    Fog::start();
    Fog::createContext();
    const int32_t layer = Fog::createLayer(0, 64, 64);
    for (uint32_t i = 0; i < sources; ++i, at += 12) {
        const int32_t index = Fog::addSource(0);
        const float x = readF32(data + at), y = readF32(data + at + 4), radius = readF32(data + at + 8);
        Fog::setSource(0, index, x, y, 1, (i & 1) != 0, radius);
        Fog::setLayerWorldRect(0, layer, x, y, radius, radius);
        if (const Kiv::Rasterizer::FogLayer* fog = Fog::getLayer(0, layer)) {
            for (const float value : fog->mProjection) {
                if (!std::isfinite(value))
                    std::abort();
            }
        }
    }
    std::vector<float> points;
    while (at + 2 <= size) {
        const uint32_t count = readU16(data + at);
        at += 2;
        points.clear();
        for (uint32_t p = 0; p < count && at + 8 <= size; ++p, at += 8) {
            points.push_back(readF32(data + at));
            points.push_back(readF32(data + at + 4));
        }
        Fog::addOccluder(0, points.data(), uint32_t(points.size() / 2));
    }
    Fog::computeVisibility();
    Fog::computeVisibility();
    const Kiv::Rasterizer::FogContext* context = Fog::getContext(0);
    if (context->mSegmentCount > Kiv::Rasterizer::kFogMaxSegments ||
        context->mVertexTotal.load() > Kiv::Rasterizer::kFogMaxVertices)
        std::abort();
    for (const Kiv::Rasterizer::FogVisionSource& source : context->mSources) {
        if (source.mVertices.count() % 3 != 0 || source.mVertices.count() > 3 * Kiv::Rasterizer::kFogMaxPoints)
            std::abort();
    }
    Fog::stop();
    return 0;
}
