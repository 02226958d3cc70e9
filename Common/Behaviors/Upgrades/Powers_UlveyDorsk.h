#pragma once
// UlveyDorsk's masteries, affinities and partner powers: primary area and
// damage, the special's crits and extra hit, less hazard damage taken, the
// dash's cooldown limit, guard-breaking dashes, bosses, flame and astral
// bonuses; partner power 001 breaks the guard of special targets for a time
// by level, 002 moves the primary combo on at the special and raises the
// primary crit chance until the next chain end. Each definition starts with
// its family's opening steps.
#include "Common/Behaviors/Upgrades/UpgradeOpenings.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivGameplay/Common/World/TypedValue.h"

namespace Kiv::Gameplay {
class EvalContext;
struct ApplyBuffParams;
struct IfParams;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::UlveyDorskPowers {

// The unit's records by kind, in link order.
UpgradeOpenings::UnitLinks links();
// Links the unit's definitions, once (the static initialiser does).
void linkDefinitions();

// "BB_SelectActorOfInterest", "BB_ApplyBuff", "BB_ModifyDamageInstance",
// "BB_ClearSelection", one record each.
void appendInterestApplyDamageClear(Kiv::Gameplay::BuildingBlockList& list, const void* interest,
                                    const void* apply, const void* damage, const void* clear);
// The five "BB_If" in order, then the "BB_ApplyBuff".
void appendIfsThenApply(Kiv::Gameplay::BuildingBlockList& list, const Kiv::Gameplay::IfParams* const (&ifs)[5],
                        const Kiv::Gameplay::ApplyBuffParams& apply);
// The other party of the damage is boss-like (`HeroPowerFrame::isBossLike`).
bool targetIsBossLike(Kiv::Gameplay::EvalContext& context);
// Slot 8 of affinity 002 times the bearer's astral tracker stacks.
Kiv::Gameplay::ValueWord affinityTrackerBonus(Kiv::Gameplay::EvalContext& context);

} // namespace Kiv::Solvane::UlveyDorskPowers
