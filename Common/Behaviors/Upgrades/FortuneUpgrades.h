#pragma once
// The fortune upgrades of the home hub.
// Each definition starts with its family's opening steps. Glimmer pays dice
// for its bearer's killing blow on a chapter boss, DoOver resets and refills
// the dice at a run's start and RunningStart hands out coins for an empty
// purse; the others carry only the opening and are read by the reward,
// currency and chapter code through their levels.
#include "Common/Behaviors/Upgrades/UpgradeOpenings.h"
#include "KivGameplay/Common/World/TypedValue.h"

namespace Kiv::Gameplay {
class EvalContext;
}

namespace Kiv::Solvane::FortuneUpgrades {

// The "PermaUpgrade" record keys of the three upgrades with operations.
constexpr uint32_t kGlimmerKey = 0x512839f0;
constexpr uint32_t kDoOverKey = 0x64b5c90a;
constexpr uint32_t kRunningStartKey = 0x627fa41e;

// The actor that died (the event's first actor) is a chapter boss: it
// carries Mirefang's or Zorva's persistent buff, or one of the pair's
// persistent buff together with its partner-dead buff.
bool glimmerBossCheck(Kiv::Gameplay::EvalContext& context);
// L' = trunc(Glimmer's V1 x level), clamped to 0..3; 0 gives 0 without a
// draw, else one draw modulo (trunc(V_L') + 1) (a cap below 0 gives 0 with
// the random source's Error line). An int.
Kiv::Gameplay::ValueWord glimmerDiceAmount(Kiv::Gameplay::EvalContext& context);
// trunc(V1 x level) of DoOver and of RunningStart, as ints.
Kiv::Gameplay::ValueWord doOverDiceAmount(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord runningStartAmount(Kiv::Gameplay::EvalContext& context);
// A room of sequence type 2 in a mode of kind 1, and the bearer's coins
// (run set) at 0 or less.
bool runningStartCheck(Kiv::Gameplay::EvalContext& context);

// The unit's records by kind, in link order.
UpgradeOpenings::UnitLinks links();
// Links the unit's definitions, once (the static initialiser does).
void linkDefinitions();

} // namespace Kiv::Solvane::FortuneUpgrades
