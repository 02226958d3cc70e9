#pragma once
// The artifacts a player equips for a run, with their sub-definitions.
// Each definition starts with its family's opening steps.
#include "Common/Behaviors/Upgrades/UpgradeOpenings.h"

namespace Kiv::Solvane::ArtifactBuffs {

// The unit's records by kind, in link order.
UpgradeOpenings::UnitLinks links();
// Links the unit's definitions, once (the static initialiser does).
void linkDefinitions();

} // namespace Kiv::Solvane::ArtifactBuffs
