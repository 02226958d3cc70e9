#pragma once
// The target record a movement controller steers by: where the actor should
// be, which way it should face, what kind of target produced it and which
// actor it refers to.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

// Target kind codes the providers write.
enum : uint32_t {
    kTargetPoint = 0,
    kTargetNavigation = 3,
    kTargetActorRelative = 4,
    kTargetTurn = 5,
    kTargetLine = 6,
    kTargetApproach = 7,
    kTargetLocator = 8,
    kTargetBallistic = 9,
};

struct TargetInfo {
    Kiv::Math::Vector3 mPosition;
    Kiv::Math::Vector3 mFacing;
    uint32_t mKind;
    uint64_t mActorId; // 48-bit world id of the actor referred to; 0 for none
};

} // namespace Kiv::Gameplay
