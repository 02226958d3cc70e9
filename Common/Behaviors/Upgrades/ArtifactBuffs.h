#pragma once
// The artifacts a player equips for a run, with their sub-definitions.
// Each definition starts with its family's opening steps.
#include "Common/Behaviors/Upgrades/UpgradeOpenings.h"
#include "KivGameplay/Common/World/TypedValue.h"

namespace Kiv::Gameplay {
class EvalContext;
}

namespace Kiv::Solvane::Artifacts {

// "BB_Callback": sets the dodged bit (0x200) of the damage being
// calculated; nothing outside a damage run.
void markDodged(Kiv::Gameplay::EvalContext& context);
// The dash charges of the rusty battery: its level value at the bearer's
// level (a float).
Kiv::Gameplay::ValueWord rustyBatteryCharges(Kiv::Gameplay::EvalContext& context);

// The killed actor (the event's first actor) lists tag 1; tag 3 or 4.
bool victimHasTag1(Kiv::Gameplay::EvalContext& context);
bool victimHasTag3Or4(Kiv::Gameplay::EvalContext& context);
// Chance rolls (one draw each, taken before any record is read): the ID
// card's chance at the bearer's level above 1 (else the base value), the
// Quarrelite's at its own level above 1, and an even coin.
bool quellsynIdCardChance(Kiv::Gameplay::EvalContext& context);
bool quarreliteChance(Kiv::Gameplay::EvalContext& context);
bool coinFlip(Kiv::Gameplay::EvalContext& context);
// The guitar's counter plus trunc(100 x its level value) (an int).
Kiv::Gameplay::ValueWord untunedGuitarNextCounter(Kiv::Gameplay::EvalContext& context);
// Selection maxima over the live selected actors' copies of the buff
// (stale entries and actors without it skipped; none: 0): the guitars'
// counters (an int), the snares' and the drum sticks' levels.
Kiv::Gameplay::ValueWord maxUntunedGuitarCounter(Kiv::Gameplay::EvalContext& context);
int32_t maxBustedSnareLevel(Kiv::Gameplay::EvalContext& context);
int32_t maxDrumStickLevel(Kiv::Gameplay::EvalContext& context);
// The snare's level value at the best snare's level (a float); the drum
// stick's, truncated (an int).
Kiv::Gameplay::ValueWord bustedSnareHeal(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord drumStickCurrency(Kiv::Gameplay::EvalContext& context);
// The blowtorch's stun seconds (its record's auxiliary value) and its
// cooldown (its level value at the bearer's level).
Kiv::Gameplay::ValueWord blowtorchStunDuration(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord blowtorchCooldown(Kiv::Gameplay::EvalContext& context);
// The portrait's counter plus trunc(its level value) (an int); the sum of
// the selected portraits' counters (an int; none: 0).
Kiv::Gameplay::ValueWord portraitNextCounter(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord sumPortraitCounters(Kiv::Gameplay::EvalContext& context);
// The stacks the running buff's latest application asked for, and the
// signed stack change being reported (0 outside one), as floats.
Kiv::Gameplay::ValueWord appliedStacks(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord stackChange(Kiv::Gameplay::EvalContext& context);

// The bearer's run statistics 140 (bosses beaten with the war staff) and
// 266 (hard-mode wins this run), base values, as ints (0 without a player
// info).
Kiv::Gameplay::ValueWord bossesBeatenWithWarStaff(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord hardModeWinsThisRun(Kiv::Gameplay::EvalContext& context);
// The bearer's stack count of the mysterious gofu (0 without it), an int.
Kiv::Gameplay::ValueWord gofuLevel(Kiv::Gameplay::EvalContext& context);

} // namespace Kiv::Solvane::Artifacts

namespace Kiv::Solvane::ArtifactBuffs {

// The unit's records by kind, in link order.
UpgradeOpenings::UnitLinks links();
// Links the unit's definitions, once (the static initialiser does).
void linkDefinitions();

} // namespace Kiv::Solvane::ArtifactBuffs
