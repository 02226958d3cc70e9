#pragma once
// The light pools, one per kind: blocks of 64 lights.
#include "KivRasterizer/BlockPool.h"
#include "KivRasterizer/Lighting/Light.h"

namespace Kiv::Rasterizer {

template <typename Kind>
using LightPool = BlockPool<Kind, 64>;

// The five pools in kind order.
struct LightSets {
    LightPool<AmbientLight> mAmbient;
    LightPool<PointLight> mPoint;
    LightPool<SpotLight> mSpot;
    LightPool<DirLight> mDirectional;
    LightPool<LocalDirLight> mLocalDirectional;
};

} // namespace Kiv::Rasterizer
