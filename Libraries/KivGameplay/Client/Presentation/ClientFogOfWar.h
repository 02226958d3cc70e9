#pragma once
// The level's fog of war on the client: one object, made from the level's
// fog settings, that owns the renderer's fog context and one fog layer over
// the level's ground rectangle, registers the level's occluder polygons and
// publishes the fog's four global shader parameters each frame. The actors
// that reveal the fog carry a CFogOfWarRep. Frame thread only.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

// The level fog is built only while this switch is on; the level
// presentation reads it too.
constexpr bool kFogOfWarEnabled = false;

// The design record of one occluder ("FogOfWarOccluder"): a closed polygon
// of ground points (x, z), as a null-terminated list.
struct FogOfWarOccluder {
    const Kiv::Math::Vector2* const* mppPoints;
};
static_assert(sizeof(FogOfWarOccluder) == 8);

// The design record of a level's fog ("FogOfWarSettings", 56 bytes).
struct FogOfWarSettings {
    uint8_t mbPresent;
    Kiv::Math::Vector2 mWorldMin; // world x and world z
    Kiv::Math::Vector2 mWorldMax;
    float mColour[4]; // red, green, blue, alpha in 0..1
    float mOpacity;   // the fourth component of "FogOfWar.Color"
    float mHeight;    // "FogOfWar.Height"
    int32_t mTextureSize; // the square fog texture's width and height
    const FogOfWarOccluder* const* mppOccluders; // null-terminated
};
static_assert(sizeof(FogOfWarSettings) == 56);

class ClientFogOfWar {
public:
    // The copy buffer of one occluder; a longer polygon is skipped whole.
    static constexpr uint32_t kMaxOccluderPoints = 64;
    static constexpr int32_t kMaxTextureSize = 2048;

    // Builds the level fog while the switch is on; otherwise nothing.
    static void create(const FogOfWarSettings& settings);
    // Claims the renderer's context and a layer of the settings' size over
    // their rectangle and adds the occluders. False, with one Warning, for
    // settings with an empty or non-finite rectangle or a texture size of 0
    // or above 2,048, while a level fog exists, or when the renderer has no
    // free context or layer: no fog is made.
    static bool build(const FogOfWarSettings& settings);
    // Frees the layer, the context and the object; nothing without one.
    static void destroy();
    static bool exists();
    // The level fog, or null.
    static const ClientFogOfWar* get();

    static void setBlurEnabled(bool enabled);
    // The layer's fog switch; nothing without a level fog.
    static void setFogEnabled(bool enabled);
    // "FogOfWar.Texture", "FogOfWar.TranslateAndScale", "FogOfWar.Color"
    // and "FogOfWar.Height"; nothing without a level fog.
    static void publishShaderParams();

    int32_t mContext = -1;
    int32_t mLayer = -1;
    Kiv::Math::Vector2 mWorldMin = {0.0f, 0.0f};
    Kiv::Math::Vector2 mWorldMax = {0.0f, 0.0f};
    // Red, green, blue, alpha as bytes; opaque black before the build.
    uint8_t mColour[4] = {0, 0, 0, 0xff};
    float mOpacity = 0.0f;
    float mHeight = 0.0f;
};

} // namespace Kiv::Gameplay
