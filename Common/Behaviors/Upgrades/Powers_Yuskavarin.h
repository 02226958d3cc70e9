#pragma once
// Yuskavarin's masteries, affinities and partner powers: the kill payload
// of speed and damage, the element, water and primary bonuses, the larger
// areas, the special's charge on attack, luck (read by the chance roll),
// multi-hit, the dash's cooldown limit, less damage taken from hazards and
// the partner powers by upgrade level. Each definition starts with its
// family's opening steps.
#include "Common/Behaviors/Upgrades/UpgradeOpenings.h"
#include "KivGameplay/Common/World/TypedValue.h"

namespace Kiv::Gameplay {
class EvalContext;
}

namespace Kiv::Solvane::YuskavarinPowers {

// The unit's records by kind, in link order.
UpgradeOpenings::UnitLinks links();
// Links the unit's definitions, once (the static initialiser does).
void linkDefinitions();

// The kill payload's seconds: slot 12 of mastery 001 times the bearer's
// astral light factor (`HeroPowerFrame::eternalLightFactor`).
Kiv::Gameplay::ValueWord payloadDuration(Kiv::Gameplay::EvalContext& context);
// Slot 8 of affinity 002 times the bearer's astral tracker stacks.
Kiv::Gameplay::ValueWord affinityTrackerBonus(Kiv::Gameplay::EvalContext& context);

} // namespace Kiv::Solvane::YuskavarinPowers
