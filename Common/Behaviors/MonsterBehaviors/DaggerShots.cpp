/*
 * Makes shot blocks by name and appends them to a trigger, with the detonation as a ready-made
 * case of the same append.
 */
#include "Common/Behaviors/MonsterBehaviors/DaggerShots.h"

#include "Common/Blocks/ShotBlocks.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"

namespace Kiv::Solvane::DaggerShots {

void appendBlock(Kiv::Gameplay::ShotTrigger* trigger, const char* name, const void* record)
{
    // addTrigger returns null when the arena is full, so a builder may hand its result on
    // unchecked.
    if (!trigger)
        return;
    if (Kiv::Gameplay::ShotBlock* block =
            Kiv::Gameplay::ShotBlockRegistry::create(Kiv::Base::hashFnv1a(name), name, record))
        trigger->mBlocks.append(block);
}

void detonate(Kiv::Gameplay::ShotTrigger* trigger)
{
    ShotDetonateParams params;
    params.mForceFlag = 0;
    appendBlock(trigger, "SB_Detonate", &params);
}

} // namespace Kiv::Solvane::DaggerShots
