#pragma once
// Template part of TimelineSteps.h.
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Components/CBuff.h"

namespace Kiv::Solvane::Steps {

template <class Trigger>
Kiv::Gameplay::BuffScript* operation(Kiv::Gameplay::CBuff* buff, const Trigger& trigger)
{
    Kiv::Gameplay::BuffScript* script = buff ? buff->appendOperation() : nullptr;
    if (script)
        script->addTrigger(trigger);
    return script;
}

} // namespace Kiv::Solvane::Steps
