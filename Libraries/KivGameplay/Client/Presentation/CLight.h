#pragma once
// One light of the lighting system, made from a level's light placement.
// Every placement spawns a CLight at the world root (the level presentation
// destroys them); gameplay may change its intensity by message afterwards.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::RTTI {
struct TypeInfo;
}

namespace Kiv::Rasterizer {
class Light;
class TextureHandle;
} // namespace Kiv::Rasterizer

namespace Kiv::Gameplay {

class ComponentRegistry;
class TypeHandlerMap;
struct LightPlacement;

class CLight : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 16;
    // (double intensity).
    static constexpr uint32_t kMsgSetIntensity = 0x257c0514;
    // The light set, layers and row a placed light is registered in.
    static constexpr uint16_t kLightGroups = 2;
    static constexpr uint16_t kLightLayers = 1;

    // Registers the type, its message and the "LightPlacement" handler.
    static uint32_t registerClass(ComponentRegistry& registry);
    // A CLight at the world root with the placement's light; nothing for a
    // null placement or a full pool. A type outside 0..4 leaves it empty.
    static void createFromPlacement(TypeHandlerMap* map, const Kiv::RTTI::TypeInfo* type, void* placement);
    static void onSetIntensity(Component* component, uint32_t messageHash, ...);

    CLight() = default;
    // Destroys the light and drops the projection texture.
    ~CLight();
    CLight(const CLight&) = delete;
    CLight& operator=(const CLight&) = delete;

    // Replaces the light by the placement's (none for an unknown type).
    void setFromPlacement(const LightPlacement& placement);
    // Spot lights only, for a non-empty path: the texture at the path's
    // hashed form becomes the light's projection.
    void setProjectionTexture(const char* path);
    void setIntensity(float intensity);

    Kiv::Rasterizer::Light* mpLight = nullptr;
    Kiv::Rasterizer::TextureHandle* mpProjection = nullptr;
};

// The light's direction from a placement matrix: the third row negated and
// normalised, or (1, 0, 0) when that row is (nearly) zero.
void lightDirection(const float matrix[16], float out[3]);

} // namespace Kiv::Gameplay
