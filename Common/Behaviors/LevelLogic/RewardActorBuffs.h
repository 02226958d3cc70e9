#pragma once
// The buffs of a room's reward actors: the effect that shows the reward's
// kind on the actor (everything, upgrades only, a dragon coin, a generic
// pickable actor), a locator that makes every hero, alive or dead, point at
// the bearer once a second while it lasts (the reward actor, and the actor
// the party must catch up with), and the mark of a hero who obtained the
// room reward.
namespace Kiv::Gameplay {
class BuffScript;
class CBuff;
struct PfxParams;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::RewardActorBuffs {

// A new operation of the buff on a one-second repeating timer: select every
// hero and apply "Buff_PointToBestower" to each, the bearer applying it.
// The operation, or null.
Kiv::Gameplay::BuffScript* appendLocatorOperation(Kiv::Gameplay::CBuff* buff);

constexpr const char* kPickupableEffect = "build://Effects/Prototyping/FromEmberwake/Fireball/Fireball.pfx";
constexpr const char* kDragonCoinEffect = "build://Effects/UI/DragonCoin_Pickup/DragonCoin_Pickup.pfx";
constexpr const char* kPowerEffect = "build://Effects/UI/RewardDrop_UpgradeOnly/RewardDrop_UpgradeOnly.pfx";
constexpr const char* kAllEffect = "build://Effects/UI/RewardDrop/RewardDrop.pfx";

// The effect on the bearer's "CenterBody", ended by a kill; the full
// setting adds a white colour at opacity 0.1, a duration of -1 and a
// radius of 0.2.
Kiv::Gameplay::PfxParams bearerEffect(const char* path, bool full);

// "Buff_Rogue_Rewards_Actor" and "Buff_Catching_Up".
void buildLocator(Kiv::Gameplay::CBuff* buff);
// "Buff_Rogue_Pickupable_Actor": its effect and the locator.
void buildPickupableActor(Kiv::Gameplay::CBuff* buff);
// "Buff_DragonCoin_Effect": its effect (joint and kill only).
void buildDragonCoinEffect(Kiv::Gameplay::CBuff* buff);
// "Buff_Rogue_Rewards_Actor_DragonCoin": "Buff_DragonCoin_Effect" on the
// bearer while it lasts, and the locator.
void buildDragonCoinActor(Kiv::Gameplay::CBuff* buff);

} // namespace Kiv::Solvane::RewardActorBuffs
