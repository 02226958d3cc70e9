#pragma once
// Two client-side decisions about an actor: whether the local player sees
// it at all (its representation refuses to show its mesh while the flag is
// off), and, on the local player's own actor, whether the fog of war is
// drawn. The client world's start installs its visibility test; once a
// frame (phase 5) the local player's fog level switches the level fog.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;
class ComponentRegistry;

class CClientVisibility : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 256;

    // Registers the type and its phase-5 batch.
    static uint32_t registerClass(ComponentRegistry& registry);
    // Phase 5, once a frame: the level fog is on while the fog level of the
    // local player's (slot 0) first CClientVisibility is above 0.
    static void applyFogOfWar(void* poolBase, const uint16_t* usedSlots, uint32_t usedCount);

    // The client's test of whether the observer sees the target: for a
    // local player's actor, the visible byte of the target's first
    // CClientVisibility when it has one; otherwise the actors' CVisibility.
    static bool visibilityTest(CActor* observer, CActor* target);

    static uint8_t isVisible(const CClientVisibility& component) { return component.mbVisible; }
    // Whoever shows or hides the actor for the local player then sends
    // MsgSetVisible through the actor's tree.
    static void setVisible(CClientVisibility& component, uint8_t visible) { component.mbVisible = visible; }

    // Whether the local player sees the actor.
    uint8_t mbVisible = 0;
    // On the local player's actor: the fog of war is drawn while above 0.
    int32_t mFogLevel = 1;
};

} // namespace Kiv::Gameplay
