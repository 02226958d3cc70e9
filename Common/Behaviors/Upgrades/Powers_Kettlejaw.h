#pragma once
// Kettlejaw's masteries, affinities and partner powers. Several read the
// stats records of other heroes' masteries; four are markers that the
// hero's own kit tests (003, 007, 008, 010). The partner powers follow
// their bought upgrades: 001 pays currency at a boss defeat (and levels a
// power up when one can go up), 002 breaks the guard of tool targets. Each
// definition starts with its family's opening steps.
#include "Common/Behaviors/Upgrades/UpgradeOpenings.h"
#include "KivGameplay/Common/World/TypedValue.h"

namespace Kiv::Gameplay {
class EvalContext;
}

namespace Kiv::Solvane::KettlejawPowers {

// The unit's records by kind, in link order.
UpgradeOpenings::UnitLinks links();
// Links the unit's definitions, once (the static initialiser does).
void linkDefinitions();

// Sets the chain-end bit 0x80 on the damage being worked out.
void markDashAsChainEnd(Kiv::Gameplay::EvalContext& context);
// Slot 12 of mastery 002 times the bearer's astral light factor.
Kiv::Gameplay::ValueWord invulnerabilityDuration(Kiv::Gameplay::EvalContext& context);
// The other party of the damage is boss-like (`HeroPowerFrame::isBossLike`).
bool targetIsBossLike(Kiv::Gameplay::EvalContext& context);
// Slot 8 of Zevrakin's affinity 001 (of this file's affinity 001) times the
// electric (robotics) tracker stacks.
Kiv::Gameplay::ValueWord zhelkTrackerBonus(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord roboticsTrackerBonus(Kiv::Gameplay::EvalContext& context);
// The boss currency: slot 17, 18 or 19 of partner power 001, truncated, at
// upgrade level 1, 2 or 3, else 0 (an int word).
Kiv::Gameplay::ValueWord bossRewardCurrency(Kiv::Gameplay::EvalContext& context);

} // namespace Kiv::Solvane::KettlejawPowers
