#pragma once
// The value a spawned pickup carries: an integer actor variable its spawner
// writes and the pickup's trigger buffs read through two value callbacks
// (their bearer is the pickup).
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
struct LevelLogicRunContext;
}

namespace Kiv::Solvane::PickupValue {

// The pickup's actor variable (an integer).
constexpr uint32_t kScriptVar_PickupValue = 0x079d7735;

// The pickup's value; 0 without an actor, its variables or the variable.
int32_t read(Kiv::Gameplay::CActor* pickup);

// Value callbacks on the owner actor: the value as an integer, and as a
// float.
Kiv::Gameplay::ValueWord intValue(Kiv::Gameplay::CActor* owner);
Kiv::Gameplay::ValueWord floatValue(Kiv::Gameplay::CActor* owner);

// The same values in a pickup's level-logic run (kind 4): of the run's
// second actor, the touched pickup; 0 when it is gone.
Kiv::Gameplay::ValueWord touchedIntValue(Kiv::Gameplay::LevelLogicRunContext* first,
                                         Kiv::Gameplay::LevelLogicRunContext* second);
Kiv::Gameplay::ValueWord touchedFloatValue(Kiv::Gameplay::LevelLogicRunContext* first,
                                           Kiv::Gameplay::LevelLogicRunContext* second);

} // namespace Kiv::Solvane::PickupValue
