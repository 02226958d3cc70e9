#pragma once
// Praxton's masteries, affinities and partner powers, around the critical
// hit: critical chances and damage, the special's bonus on weakened targets,
// the finishing hit at the execute threshold, the kill payload of critical
// damage that a new room ends, and the elemental extra hits of critical
// hits per power family held. Each definition starts with its family's
// opening steps (the payload with its category only).
#include "Common/Behaviors/Upgrades/UpgradeOpenings.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivGameplay/Common/World/TypedValue.h"

namespace Kiv::Gameplay {
class EvalContext;
struct IfParams;
struct ModifyAttributeParams;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::PraxtonPowers {

// The unit's records by kind, in link order.
UpgradeOpenings::UnitLinks links();
// Links the unit's definitions, once (the static initialiser does).
void linkDefinitions();

// The other party of the damage is below mastery 005's slot 16 of its total
// health (health + barrier over their maxima; a total maximum of 0 never
// is). False without an attribute set.
bool targetBelowThreshold(Kiv::Gameplay::EvalContext& context);
// Slot 16 of mastery 006 times the total maximum is at least the total
// health. False without an attribute set.
bool targetAtExecuteThreshold(Kiv::Gameplay::EvalContext& context);
// The finishing hit: t + t x (hidden armour x 0.01), t the total health;
// 0 without an attribute set.
Kiv::Gameplay::ValueWord executeDamage(Kiv::Gameplay::EvalContext& context);
// Slot 0 of mastery 009 is at least the chance roll.
bool mastery009Chance(Kiv::Gameplay::EvalContext& context);

// "BB_SelectActorOfInterest", the six "BB_If" of the families, then
// "BB_ClearSelection".
void appendMastery009Blocks(Kiv::Gameplay::BuildingBlockList& list, const void* select,
                            const Kiv::Gameplay::IfParams* const (&families)[6], const void* clear);
// The three "BB_ModifyAttribute" of partner power 002, in order.
void appendPartnerPower002Blocks(Kiv::Gameplay::BuildingBlockList& list,
                                 const Kiv::Gameplay::ModifyAttributeParams* const (&blocks)[3]);

} // namespace Kiv::Solvane::PraxtonPowers
