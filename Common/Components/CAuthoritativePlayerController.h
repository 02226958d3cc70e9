#pragma once
// The authority's controller of a player: a child of the player's actor
// that takes the ability plays forwarded to the authority
// (MsgPlayAbilityRequest) and plays them through an unforced play-ability
// action, so the ability set's own checks decide whether the ability
// starts.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {
class ComponentRegistry;
}

namespace Kiv::Solvane {

class CAuthoritativePlayerController : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    // MsgPlayAbilityRequest: (u32 ability id, CActor* target, Vector3*
    // position, int target type, uint64_t* source actor guid, int position
    // flag, int extra flag).
    static void onMessage(Kiv::Gameplay::Component* component, uint32_t hash, ...);

    // Plays received so far and how many of them started.
    uint32_t mRequests = 0;
    uint32_t mPlayed = 0;
    uint32_t mInput[4] = {};
    int32_t mEnabled = 1;
    float mAimSmoothing = 0.3f;
};

} // namespace Kiv::Solvane
