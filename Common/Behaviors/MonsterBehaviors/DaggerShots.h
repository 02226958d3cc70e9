#pragma once
// The small steps the dagger unit's shot builders share: the packed colour
// as the presentation record holds it, a trigger made in the shot's arena
// and linked to it, a shot block appended by name, and the detonation every
// dagger shot ends with (its optional flag present, 0). Only while a shot
// builds.
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"

#include <cstdint>
#include <new>

namespace Kiv::Solvane::DaggerShots {

// 0xAABBGGRR into its four channels.
constexpr Kiv::Gameplay::ShotColour unpack(uint32_t colour)
{
    return {uint8_t(colour & 0xff), uint8_t((colour >> 8) & 0xff), uint8_t((colour >> 16) & 0xff),
            uint8_t(colour >> 24)};
}

// A trigger of the kind in the shot's arena, linked behind the others; null
// when the arena is full.
template <class Trigger>
Trigger* addTrigger(Kiv::Gameplay::CShot* shot)
{
    void* memory = shot->getArena().allocate(sizeof(Trigger), alignof(Trigger) < 8 ? 8 : alignof(Trigger));
    if (!memory)
        return nullptr;
    auto* trigger = new (memory) Trigger();
    shot->addTrigger(trigger);
    return trigger;
}

// The named block made from the record, appended to the trigger's list (an
// unregistered name adds nothing).
void appendBlock(Kiv::Gameplay::ShotTrigger* trigger, const char* name, const void* record);
// "SB_Detonate" with its flag present and 0.
void detonate(Kiv::Gameplay::ShotTrigger* trigger);

} // namespace Kiv::Solvane::DaggerShots
