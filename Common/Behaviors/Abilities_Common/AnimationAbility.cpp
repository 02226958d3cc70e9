/*
 * Turns an animation id into step parameters and appends them to an ability's timeline, which
 * locks movement and abilities, plays the animation and releases both.
 */
#include "Common/Behaviors/Abilities_Common/AnimationAbility.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CAbility.h"

namespace Kiv::Solvane::AnimationAbility {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {
constexpr uint32_t kLockMovement = hashFnv1a("AB_LockMovement");
constexpr uint32_t kLockAbilities = hashFnv1a("AB_LockAbilities");
static_assert(kLockMovement == 0x8149e69d);
static_assert(kLockAbilities == 0x360f10c6);
} // namespace

// Fills in just the play record, at speed 1.0; the four lock records keep their defaults.
Records posing(uint32_t animation)
{
    Records records;
    records.mPlay.init(animation);
    records.mPlay.setSpeed(G::makeFloatValue(1.0f));
    records.mPlay.setFlag0();
    return records;
}

void buildTimeline(G::CAbility* ability, const Records& records)
{
    if (!ability)
        return;
    G::Timeline& list = ability->mTimeline;
    // Both locks precede the animation and both releases follow it; dropping a release would leave
    // its lock without a partner.
    Steps::add(list, kLockMovement, &records.mMovementOn);
    Steps::add(list, kLockAbilities, &records.mAbilitiesOn);
    Steps::add(list, PresentationKind::kPlayAnimation, &records.mPlay);
    Steps::add(list, kLockMovement, &records.mMovementOff);
    Steps::add(list, kLockAbilities, &records.mAbilitiesOff);
}

} // namespace Kiv::Solvane::AnimationAbility
