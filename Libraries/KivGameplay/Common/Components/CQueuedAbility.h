#pragma once
// A request, as a child of an actor, to play one of its abilities after a
// delay and at a target. Building blocks queue them and cancel them (every
// direct child of this class of an actor).
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CQueuedAbility : public Component {
public:
    static uint32_t sTypeIndex;

    // Takes the next creation number.
    CQueuedAbility();

    int32_t mAbilityId = 0; // key or id of the ability
    float mDelay = 0.0f; // seconds until due
    Kiv::Math::Vector3 mTargetPosition = Kiv::Math::Vector3::kZero;
    WeakHandle mTarget;
    uint8_t mTargetType = 3; // 0 actor, 1 position, 2 actor and position, 3 none
    uint64_t mSequence = 0; // creation order
    uint64_t mFrameStamp = 0;
    uint64_t mSourceActorGuid = 0;
    uint8_t mFlags = 0; // bit 0 force, bit 1 position flag
};

} // namespace Kiv::Gameplay
