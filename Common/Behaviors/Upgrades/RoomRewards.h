#pragma once
// The room rewards: currencies, instant rewards and the bonus health.
// Each definition starts with its family's opening steps.
#include "Common/Behaviors/Upgrades/UpgradeOpenings.h"

namespace Kiv::Solvane::RoomRewardBuffs {

// The unit's records by kind, in link order.
UpgradeOpenings::UnitLinks links();
// Links the unit's definitions, once (the static initialiser does).
void linkDefinitions();

} // namespace Kiv::Solvane::RoomRewardBuffs
