#pragma once
// The client's component on the local player's actor. For now it keeps what
// the visibility changes told it (MsgModifyVisibility: the actor seen and
// the visibility value), for the presentation to read.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;
class ComponentRegistry;

class CClientPlayerController : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kMsgModifyVisibility = 0x4afa074c;

    static void onMessage(Component* component, uint32_t hash, ...);

    CActor* mpLastVisibilityTarget = nullptr;
    int32_t mLastVisibility = 0;
    uint32_t mVisibilityMessages = 0;
};

// Registers the client's gameplay components (after the engine's): this
// controller and the in-match analytics component.
void registerClientHelperComponents(ComponentRegistry& registry);

} // namespace Kiv::Gameplay
