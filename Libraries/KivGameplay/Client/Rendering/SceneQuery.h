#pragma once
// The view's scene query: what the pipelines and the shadow casters ask
// the view for, per pass kind.
#include <cstdint>

namespace Kiv::Rasterizer {
struct GeometryItem;
}

namespace Kiv::Gameplay {

// The scene query's pass kinds.
enum : uint32_t {
    kScenePassOpaque = 1,
    kScenePassEffects = 2,
    kScenePassOpaqueAndEffects = 3,
    kScenePassShadowCasters = 4,
    kScenePassReflective = 32,
};

// Writes up to capacity geometry sources into out and answers how many.
using SceneQuery = uint32_t (*)(Kiv::Rasterizer::GeometryItem** out, uint32_t capacity, uint32_t passKind,
                                void* queryContext, uint32_t flags, void* userData);
} // namespace Kiv::Gameplay
