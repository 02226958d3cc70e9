#pragma once
// The parts a shot builder makes in the shot's own arena (they live and die
// with the shot): any record, blocks appended by name, and triggers linked
// behind the shot's others.
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "Common/Blocks/ShotBlocks.h"

#include <new>

namespace Kiv::Solvane {

// A T built in the shot's arena; null without memory.
template <class T>
T* inShotArena(Kiv::Gameplay::CShot* shot)
{
    void* memory = shot->getArena().allocate(sizeof(T), alignof(T) < 8 ? 8 : alignof(T));
    return memory ? new (memory) T() : nullptr;
}

// Appends the registered shot block of the name, made from the record; a
// name the registry does not know appends nothing.
inline void appendShotBlock(Kiv::Gameplay::BuildingBlockList& list, const char* name, const void* record)
{
    if (Kiv::Gameplay::ShotBlock* block =
            Kiv::Gameplay::ShotBlockRegistry::create(Kiv::Base::hashFnv1a(name), name, record))
        list.append(block);
}

// Appends "SB_Detonate" to the trigger's blocks; forced, the shot's own
// triggers hear the detonation. Nothing for a null trigger.
inline void appendDetonate(Kiv::Gameplay::ShotTrigger* trigger, bool forced)
{
    if (!trigger)
        return;
    ShotDetonateParams detonate;
    detonate.mForceFlag = forced ? 1 : 0;
    appendShotBlock(trigger->mBlocks, "SB_Detonate", &detonate);
}

// A trigger of the kind linked behind the shot's others; null without memory.
template <class Trigger>
Trigger* addShotTrigger(Kiv::Gameplay::CShot* shot)
{
    Trigger* trigger = inShotArena<Trigger>(shot);
    if (trigger)
        shot->addTrigger(trigger);
    return trigger;
}

} // namespace Kiv::Solvane
