#pragma once
// The health pickups' effect buff and their trigger logic.
// Each definition starts with its family's opening steps.
#include "Common/Behaviors/Upgrades/UpgradeOpenings.h"

namespace Kiv::Solvane::HealthPickups {

// The unit's records by kind, in link order.
UpgradeOpenings::UnitLinks links();
// Links the unit's definitions, once (the static initialiser does).
void linkDefinitions();

} // namespace Kiv::Solvane::HealthPickups
