#pragma once
#include "KivGameplay/Common/Components/CShot.h"

#include <new>

namespace Kiv::Solvane::EnemyShots {

template <class Trigger>
Trigger* addTrigger(Kiv::Gameplay::CShot* shot)
{
    if (!shot)
        return nullptr;
    void* memory = shot->getArena().allocate(sizeof(Trigger), alignof(Trigger));
    if (!memory)
        return nullptr;
    auto* trigger = new (memory) Trigger();
    shot->addTrigger(trigger);
    return trigger;
}

} // namespace Kiv::Solvane::EnemyShots
