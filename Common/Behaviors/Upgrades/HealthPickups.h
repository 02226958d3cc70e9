#pragma once
// The health pickups: the two pickup logics a health pickup actor runs (a
// touch heals the toucher by the pickup's stored amount, or by 125 with a
// lockout for the end-of-room pickup) and the pickup's glow buff.
// Each definition starts with its family's opening steps.
#include "Common/Behaviors/Upgrades/UpgradeOpenings.h"
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>

namespace Kiv::Solvane::HealthPickups {

// The end-of-room pickup's fixed heal.
constexpr int32_t kEndOfRoomHeal = 125;

// "LB_Pickup", "LB_SelectActorOfInterest", "LB_ModifyResource",
// "LB_ShowFlyoutText", "LB_ClearSelection" made from the records (null: the
// factory's defaults), appended in order.
uint32_t appendHealthPickupBlocks(Kiv::Gameplay::BuildingBlockList& list, const void* const (&params)[5]);
// "LB_Pickup", "LB_ModifyResource", "LB_SelectActorOfInterest",
// "LB_ApplyBuff", "LB_ShowFlyoutText", "LB_ClearSelection".
uint32_t appendEndOfRoomPickupBlocks(Kiv::Gameplay::BuildingBlockList& list, const void* const (&params)[6]);

// The unit's records by kind, in link order.
UpgradeOpenings::UnitLinks links();
// Links the unit's definitions, once (the static initialiser does).
void linkDefinitions();

} // namespace Kiv::Solvane::HealthPickups
