#pragma once
// The room rewards: currencies, instant rewards and the bonus health.
// Each definition starts with its family's opening steps; most pay once
// when applied and cancel themselves.
#include "Common/Behaviors/Powers/PowerShapes.h"
#include "Common/Behaviors/Upgrades/UpgradeOpenings.h"
#include "KivGameplay/Common/World/BuildingBlock.h"

#include <cstdint>

namespace Kiv::Solvane::RoomRewardBuffs {

// Raised on the bearer when lucky dice are gained.
constexpr uint32_t LuckyDiceGainedEvent = 0xc2ae2906;
// The lucky dice reward's tuning row (slots 17 and 18: small and large).
constexpr uint32_t kLuckyDiceRow = 0x99c0b076;

// "BB_IncPlayerStat", "BB_CustomBuffEvent", "BB_CancelThisBuff" made from
// the three records (the last may be null), appended in this order.
uint32_t appendStatEventCancel(Kiv::Gameplay::BuildingBlockList& list, const void* stat, const void* event,
                               const void* cancel);

// The revive reward's once-only mark: true while the running buff's counter
// is absent or below 1 (the power counter's test, one copy).
inline bool reviveNotYetGranted(Kiv::Gameplay::EvalContext& context)
{
    return PowerShapes::powerCounterUnset(context);
}

// The unit's records by kind, in link order.
UpgradeOpenings::UnitLinks links();
// Links the unit's definitions, once (the static initialiser does).
void linkDefinitions();

} // namespace Kiv::Solvane::RoomRewardBuffs
