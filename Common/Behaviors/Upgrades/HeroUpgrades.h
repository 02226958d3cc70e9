#pragma once
// The hero upgrades and the permanent partner powers.
// Each definition starts with its family's opening steps.
#include "Common/Behaviors/Upgrades/UpgradeOpenings.h"

namespace Kiv::Solvane::HeroUpgrades {

// The unit's records by kind, in link order.
UpgradeOpenings::UnitLinks links();
// Links the unit's definitions, once (the static initialiser does).
void linkDefinitions();

} // namespace Kiv::Solvane::HeroUpgrades
