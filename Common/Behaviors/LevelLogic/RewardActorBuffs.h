#pragma once
// The buffs of a room's reward actors: a locator that makes every hero,
// alive or dead, point at the bearer once a second while it lasts (the
// reward actor, and the actor the party must catch up with), and the mark
// of a hero who obtained the room reward.
namespace Kiv::Gameplay {
class BuffScript;
class CBuff;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::RewardActorBuffs {

// A new operation of the buff on a one-second repeating timer: select every
// hero and apply "Buff_PointToBestower" to each, the bearer applying it.
// The operation, or null.
Kiv::Gameplay::BuffScript* appendLocatorOperation(Kiv::Gameplay::CBuff* buff);

// "Buff_Rogue_Rewards_Actor" and "Buff_Catching_Up".
void buildLocator(Kiv::Gameplay::CBuff* buff);

} // namespace Kiv::Solvane::RewardActorBuffs
