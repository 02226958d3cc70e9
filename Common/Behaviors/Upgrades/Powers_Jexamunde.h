#pragma once
// Jexamunde's masteries, affinities and partner powers: the alternating
// extra hit of primary hits (its payload marks the first), more tool
// charges, damage, special and tool extra hits, the combo tracker on the
// special and the tool, bosses, tool refunds on attack, the special counted
// as a dash, ooze and electric bonuses; partner power 001 heals a hurt hero
// on entering a room, 002 refunds the tool on attack, both by upgrade
// level. Each definition starts with its family's opening steps.
#include "Common/Behaviors/Upgrades/UpgradeOpenings.h"
#include "KivGameplay/Common/World/TypedValue.h"

namespace Kiv::Gameplay {
class EvalContext;
}

namespace Kiv::Solvane::JexamundePowers {

// The unit's records by kind, in link order.
UpgradeOpenings::UnitLinks links();
// Links the unit's definitions, once (the static initialiser does).
void linkDefinitions();

// The other party of the damage is boss-like (`HeroPowerFrame::isBossLike`).
bool targetIsBossLike(Kiv::Gameplay::EvalContext& context);
// Slot 16 of mastery 008 times the shimmering utility's factor.
Kiv::Gameplay::ValueWord toolRefundAmount(Kiv::Gameplay::EvalContext& context);
// Sets the dash bit 0x2 on the damage being worked out.
void markSpecialAsDash(Kiv::Gameplay::EvalContext& context);
// The bearer is hurt, and not in a type-2 room before a type-4 room; false
// without an attribute set.
bool canHealOnRoomEntry(Kiv::Gameplay::EvalContext& context);

} // namespace Kiv::Solvane::JexamundePowers
