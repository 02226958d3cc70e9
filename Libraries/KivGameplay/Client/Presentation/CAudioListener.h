#pragma once
// Where the player hears the world from: between the game camera's focus
// point and the actor it follows, raised by a share of the camera's default
// distance, facing with the camera; optionally overridden and blended in
// over a transition time. One per world (phase 6, after the camera).
#include "KivBase/Components/Component.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ComponentRegistry;

class CAudioListener : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 1;
    // Phase 6: places the sound layer's listener; without a game camera the
    // listener stays where it was.
    static void update(Component* component);

    // Registers the type and its handlers; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);

    uint8_t mbPositionOverride = 0;
    Kiv::Math::Vector3 mPositionOverride{0.0f, 0.0f, 0.0f};
    // The zero vector: the camera's own vector is used.
    Kiv::Math::Vector3 mForwardOverride{0.0f, 0.0f, 0.0f};
    Kiv::Math::Vector3 mUpOverride{0.0f, 0.0f, 0.0f};
    // Share of the way from the camera's focus to the followed actor.
    float mFocusBlend = 0.75f;
    // Multiple of the camera's zoom-mode-0 distance added to the height.
    float mHeightFactor = 0.75f;
    // Seconds left of a blend from the listener's previous attributes.
    float mTransitionTime = 0.0f;
};

} // namespace Kiv::Gameplay
