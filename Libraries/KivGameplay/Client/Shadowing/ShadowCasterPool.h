#pragma once
// Shadow-casting lights: the per-light-kind shadow settings, the kind of
// caster they ask for, the shadow-map sizes, and the global pool of 28
// shadow casters the deferred pipeline hands its shadow-casting lights
// each frame (entries 0-3 for maps of 2,048 or more, 4-27 for the rest).
// The pool is not locked: only the thread that records frames uses it.
#include "KivGameplay/Client/Rendering/SceneQuery.h"
#include "KivGameplay/Client/Shadowing/ShadowProjection.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ShadowCaster;

// Computes the eight points a directional light's map must cover, from the
// camera's culling volume, the scene query and its user data, the caster
// filter and the light's descriptor.
using ShadowBoundsCallback = void (*)(const Kiv::Math::Frustum& volume, SceneQuery query, void* userData,
                                      uint32_t casterFilter, const LightShadowDescriptor& descriptor,
                                      Kiv::Math::Vector3 outPoints[8]);

struct ShadowSettings {
    // 0: variance (static) maps are never re-rendered.
    uint32_t mStaticShadows = 0;
    // 0 depth shadow map, 2 variance shadow map.
    uint32_t mTechnique = 0;
    // Combine with a per-frame depth map.
    uint32_t mDynamicShadows = 1;
    // Only 1 allows the per-frame depth map.
    uint32_t mDepthMapAllowed = 0;
    // Directional lights: fit the map to the casters only.
    uint32_t mIgnoreViewBounds = 0;
    // Depth-map technique: the masked variant.
    uint8_t mUseCasterMask = 1;
    uint32_t mVarianceMapSize = 1024;
    uint32_t mDepthMapSize = 1024;
    ShadowBoundsCallback mpBoundsCallback = nullptr;
};
static_assert(sizeof(ShadowSettings) == 40, "the settings record is 40 bytes");

// Caster kinds.
enum : int32_t {
    kShadowKindNone = -1,
    kShadowKindDepth = 0,
    kShadowKindVariance = 1,
    kShadowKindVarianceWithMap = 2,
};

// 0 depth map only, 1 variance map only, 2 variance plus per-frame depth
// map, -1 none of these.
int32_t decodeShadowKind(const ShadowSettings& settings);

// Index 0 the variance size, 1 the depth size, shifted left by a positive
// shift (right by a negative one) and clamped to 16 ... 4,096.
uint32_t shadowMapSize(const ShadowSettings& settings, int32_t index, int32_t sizeShift);

constexpr int32_t kShadowCasterPoolSize = 28;
constexpr int32_t kLargeShadowCasterEntries = 4;
// Maps of this size or more take the large entries.
constexpr uint32_t kLargeShadowMapSize = 2048;

// One pool entry; it owns its caster. Light id -1: free for any light.
struct ShadowCasterEntry {
    ShadowCaster* mpCaster = nullptr;
    int32_t mLightId = -1;
    int32_t mAge = 0;
};

// A caster for the light: its own one again, a free or matching one, or one
// stolen from the light that went longest without it. Null when none is
// left, or when the settings ask for no caster kind (-1): then nothing is
// created and the pool is left as it was.
ShadowCaster* acquireShadowCaster(uint32_t lightId, const ShadowSettings& settings, int32_t sizeShift);
// The start of a frame: entries without a caster or with a transient one
// give up their light; every entry ages by one.
void ageShadowCasterPool();
// When shadows are supported: the default shadow bindings, and every
// caster deleted.
void clearShadowCasterPool();
// The default shadow bindings; every caster's resources released and the
// caster deleted.
void destroyShadowCasterPool();
bool shadowCasterPoolEnabled();
// The entry of the index (0 ... 27); the first entry for any other index.
const ShadowCasterEntry& shadowCasterEntry(int32_t index);

} // namespace Kiv::Gameplay
