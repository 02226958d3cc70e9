#pragma once
// The three masteries that belong to no hero: more damage against targets
// with a barrier, against bosses and mini-bosses, and with dash attacks,
// whose bearer's kills refill the dash. Each definition starts with its
// family's opening steps.
#include "Common/Behaviors/Upgrades/UpgradeOpenings.h"

namespace Kiv::Gameplay {
class EvalContext;
}

namespace Kiv::Solvane::CommonMastery {

// The unit's records by kind, in link order.
UpgradeOpenings::UnitLinks links();
// Links the unit's definitions, once (the static initialiser does).
void linkDefinitions();

// The other party of the damage has a barrier above 0 (false without it or
// its attribute set).
bool targetHasBarrier(Kiv::Gameplay::EvalContext& context);
// The other party counts as a boss (`HeroPowerFrame::isBoss`).
bool targetIsBoss(Kiv::Gameplay::EvalContext& context);

} // namespace Kiv::Solvane::CommonMastery
