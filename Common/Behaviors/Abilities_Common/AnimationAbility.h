#pragma once
// The common pose ability: a timeline that takes the owner's movement and
// abilities, plays one animation and gives both back. Characters the
// content only poses (a scene's ally) are built from it.
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CAbility;
}

namespace Kiv::Solvane::AnimationAbility {

// The five element records, in timeline order.
struct Records {
    Kiv::Gameplay::LockMovementElementParams mMovementOn{1, 0};
    Kiv::Gameplay::LockAbilitiesElementParams mAbilitiesOn{1};
    Kiv::Gameplay::PlayAnimationParams mPlay;
    Kiv::Gameplay::LockMovementElementParams mMovementOff{0, 0};
    Kiv::Gameplay::LockAbilitiesElementParams mAbilitiesOff{0};
};

// The usual records: locks on, the animation at speed 1 with its first flag
// set, locks off.
Records posing(uint32_t animation);

// Appends the five elements to the ability's timeline: the movement lock,
// the ability lock, the animation, then the two releases. Only inside the
// ability's build (its scratch scope open); nothing without an ability.
void buildTimeline(Kiv::Gameplay::CAbility* ability, const Records& records);

} // namespace Kiv::Solvane::AnimationAbility
