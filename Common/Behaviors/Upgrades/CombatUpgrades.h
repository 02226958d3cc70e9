#pragma once
// The combat upgrades of the home hub and the pizza slice actors.
// Each definition starts with its family's opening steps.
#include "Common/Behaviors/Upgrades/UpgradeOpenings.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {
class EvalContext;
}

namespace Kiv::Solvane::CombatUpgrades {

// V of a "PermaUpgrade" record (its first value; 0 with an Error line when
// the record is missing).
float recordValue(uint32_t record);
// V x L of the record at the running buff's own stack count, a float.
template <uint32_t Record>
Kiv::Gameplay::ValueWord levelValue(Kiv::Gameplay::EvalContext& context);

// The bearer holds the health upgrade at level 1 in a room of type 0 or 1.
bool firstLevelRefillCondition(Kiv::Gameplay::EvalContext& context);
// The actor that died lists tag 6, outside rooms of type 5 and 6.
bool sliceOfLifeVictimCondition(Kiv::Gameplay::EvalContext& context);
// One draw x 2^-31 at most V x L of the slice upgrade.
bool sliceOfLifeChance(Kiv::Gameplay::EvalContext& context);
// (V x h) x L of the mechanical genius, h 0.5 under the utility portal.
Kiv::Gameplay::ValueWord mechanicalGeniusAmount(Kiv::Gameplay::EvalContext& context);

// The unit's records by kind, in link order.
UpgradeOpenings::UnitLinks links();
// Links the unit's definitions, once (the static initialiser does).
void linkDefinitions();

} // namespace Kiv::Solvane::CombatUpgrades

#include "Common/Behaviors/Powers/PowerTools.h"

namespace Kiv::Solvane::CombatUpgrades {

template <uint32_t Record>
Kiv::Gameplay::ValueWord levelValue(Kiv::Gameplay::EvalContext& context)
{
    return Kiv::Gameplay::ValueWord::ofFloat(recordValue(Record) * float(PowerTools::ownLevel(context)));
}

} // namespace Kiv::Solvane::CombatUpgrades
