#pragma once
// The sinking of a dead actor's representation into the floor: a child of
// the representation that lowers it by depth along a quarter cosine while
// its scale falls along a quarter circle, sqrt(1 - t^2) with t = elapsed /
// duration, then leaves offset -depth and scale 0 and removes itself. The
// revive message stands the representation up again (offset 0, scale 1)
// and removes the sinker. Client only.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Solvane {

class CActorRepDeathSinker : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    // Registers the class with the registry being built (see
    // ClientComponentRegistry.h).
    static void registerComponent();

    // Starts from offset 0 and scale 1 on the parent representation.
    void start(float depth, float duration);
    // Phase 3: advances by the frame's game time.
    static void update(Kiv::Gameplay::Component* component);
    // The actor came back: the representation stands up, the sinker goes.
    static void onMessage(Kiv::Gameplay::Component* component, uint32_t key, ...);
    // One step of `seconds`; true once the sink has ended on a
    // representation. A duration that is not a positive finite number ends
    // at the first step.
    bool advance(float seconds);

    float mDepth = 0.0f;
    float mDuration = 0.0f;
    float mElapsed = 0.0f;
};

} // namespace Kiv::Solvane
