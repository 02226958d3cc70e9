#pragma once
// The sinking of a dead actor's representation into the floor: a child of
// the representation that lowers it by depth along a quarter cosine while
// its fade factor falls as sqrt(1 - (t / duration)^2), then leaves offset
// -depth and factor 0 and removes itself. Client only.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Solvane {

class CActorRepDeathSinker : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    // Registers the class with the registry being built (see
    // ClientComponentRegistry.h).
    static void registerComponent();

    // Starts from offset 0 and factor 1 on the parent representation.
    void start(float depth, float duration);
    // Phase 3: advances by the frame's game time.
    static void update(Kiv::Gameplay::Component* component);
    // The actor's combat state was reset.
    static void onMessage(Kiv::Gameplay::Component* component, uint32_t key, ...);
    // One step of `seconds`; true once the sink has ended.
    bool advance(float seconds);

    float mDepth = 0.0f;
    float mDuration = 0.0f;
    float mElapsed = 0.0f;
};

} // namespace Kiv::Solvane
