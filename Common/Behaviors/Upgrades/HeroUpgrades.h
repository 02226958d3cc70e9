#pragma once
// The hero upgrades and the permanent partner powers: the eight upgrades of
// the heroes' station, the twelve upgrades whose levels set the partner
// powers' strength, the encounter control of Confidence and the payload
// the reliable allies wear. An upgrade's level is its stack count; its
// value V is the bonus of its "PermaUpgrade" record (keyed by its name
// without "Buff_"). Each definition starts with its family's opening step.
#include "Common/Behaviors/Upgrades/UpgradeOpenings.h"
#include "KivGameplay/Common/World/BuildingBlock.h"
#include "KivGameplay/Common/World/TypedValue.h"

namespace Kiv::Gameplay {
class EvalContext;
}

namespace Kiv::Solvane::HeroUpgrades {

// The unit's records by kind, in link order.
UpgradeOpenings::UnitLinks links();
// Links the unit's definitions, once (the static initialiser does).
void linkDefinitions();

// The special's refund of FastAbilities: (V x h) x L, h 0.5 while the
// bearer carries "Buff_Shimmering_Activated_Specials", else 1.
Kiv::Gameplay::ValueWord fastAbilitiesAmount(Kiv::Gameplay::EvalContext& context);
// The damage in flight, as calculated, is above 0.
bool tookDamage(Kiv::Gameplay::EvalContext& context);
// The bearer's confidence count (player statistic 260 of the run's set),
// truncated; 0 without player info.
Kiv::Gameplay::ValueWord confidenceCount(Kiv::Gameplay::EvalContext& context);
// V x count x L of Confidence.
Kiv::Gameplay::ValueWord confidenceBonus(Kiv::Gameplay::EvalContext& context);
// The current room is a break room (type 4).
bool isRoomType4(Kiv::Gameplay::EvalContext& context);

// Statistic 260 up by 1 on the bearer, then its new count shown over it
// (flyout kind 5): "BB_IncPlayerStat", "BB_SelectBearer",
// "BB_ShowFlyoutText", "BB_ClearSelection".
void appendStatFlyout(Kiv::Gameplay::BuildingBlockList& list);
// The pizza heal: its sound, its effect at the chest and V x L of the
// bearer's maximum health back.
void appendSoundPfxResource(Kiv::Gameplay::BuildingBlockList& list);

} // namespace Kiv::Solvane::HeroUpgrades
