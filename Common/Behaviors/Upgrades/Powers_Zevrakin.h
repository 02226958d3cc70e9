#pragma once
// Zevrakin's masteries, affinities and partner powers. Its partner power
// 001 and mastery 008 deal extra hits with the partner-power bit 0x1000,
// which masteries 002 (more damage), 003 (a light shell) and 005 (the
// guard-break) answer. Each definition starts with its family's opening
// steps.
#include "Common/Behaviors/Upgrades/UpgradeOpenings.h"
#include "KivGameplay/Common/World/TypedValue.h"

namespace Kiv::Gameplay {
class EvalContext;
}

namespace Kiv::Solvane::ZevrakinPowers {

// The unit's records by kind, in link order.
UpgradeOpenings::UnitLinks links();
// Links the unit's definitions, once (the static initialiser does).
void linkDefinitions();

// Slot 12 of mastery 003 (004) times the bearer's astral light factor.
Kiv::Gameplay::ValueWord lightShellDuration003(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord lightShellDuration004(Kiv::Gameplay::EvalContext& context);
// Sets the dash bit 0x2 on the damage being worked out.
void markSpecialAsDash(Kiv::Gameplay::EvalContext& context);
// Slot 16 of mastery 009 times the shimmering specials' factor.
Kiv::Gameplay::ValueWord specialChargeFromCooldown(Kiv::Gameplay::EvalContext& context);
// Slot 8 of affinity 001 (002) times the electric (ninja) tracker stacks.
Kiv::Gameplay::ValueWord affinityTrackerBonus001(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord affinityTrackerBonus002(Kiv::Gameplay::EvalContext& context);

} // namespace Kiv::Solvane::ZevrakinPowers
