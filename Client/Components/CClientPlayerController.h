#pragma once
// The client's component on the local player's actor. A visibility change
// (MsgModifyVisibility: the actor seen and the visibility value) sets the
// seen actor's CClientVisibility and shows or hides everything under that
// actor (MsgSetVisible); the last change is kept for the presentation.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;

class CClientPlayerController : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kMsgModifyVisibility = 0x4afa074c;
    // Equips the controlled hero's abilities with their aim indicators.
    static constexpr uint32_t kMsgEquipAimIndicators = 0x443006e8;

    // Registers the class with the registry being built (see
    // ClientComponentRegistry.h).
    static void registerComponent();
    static void update(Component* component);
    static void onMessage(Component* component, uint32_t hash, ...);
    // Gives the local player's actor its controller, once, and tells it that
    // it sees itself, as every observer does. A change announced before the
    // controller was made reached no one: a client that learns which actor
    // is its own after the server said the actor sees itself would otherwise
    // keep its own hero hidden after the hero's spawn. Null without an actor.
    static CClientPlayerController* attach(CActor* actor);

    CActor* mpLastVisibilityTarget = nullptr;
    int32_t mLastVisibility = 0;
    uint32_t mVisibilityMessages = 0;
};

} // namespace Kiv::Gameplay
