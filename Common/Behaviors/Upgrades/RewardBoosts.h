#pragma once
// The run reward boosts: thirteen buffs a room reward grants that last a
// number of rooms. Each opens with the reward-boost bits, then the shared
// room lifetime (a voice line for the bearer's hero, the rooms counted on
// apply and reapply, the shelf-life and pizza-box adjustments, the count
// down at each counted encounter end), then its own bonus.
//
// The callbacks run on the simulation thread in a buff's context; their
// tuning rows are read without a presence check (a missing row reads 0 with
// one Error line).
#include "Common/Behaviors/Upgrades/UpgradeOpenings.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class CBuff;
class EvalContext;
}

namespace Kiv::Solvane::RewardBoosts {

// The boost's own variables (scope 2): rooms it still lasts, and the
// pizza-box level counted into them.
constexpr uint32_t kBuffVar_RoomsLeft = 0xd4ea149b;
constexpr uint32_t kBuffVar_PizzaBoxLevel = 0x15ad28aa;

// The voice events of the bearer's hero when a boost is gained, in hero
// table order (Zevrakin, Praxton, Yuskavarin, Jexamunde, UlveyDorsk,
// Kettlejaw).
constexpr uint32_t kBoostVoiceEvents[6] = {0x748dc779, 0x557307c2, 0xb93c081d, 0x2ce806d4, 0x68d0dd06, 0x6bfae54c};

// Extra rooms from the actor's shelf-life level (slots 21-23 of its row for
// levels 1-3) and pizza-box level: s without a box, else
// trunc(base + s) and, above level 1, trunc(perLevel x (level - 1) + that).
int32_t bonusRooms(Kiv::Gameplay::CActor* actor);
// The pizza box's rooms at a level: 0 below 1, trunc(base), then
// trunc(perLevel x (level - 1) + trunc(base)) above 1.
int32_t pizzaBoxRoomsAt(int32_t level);

// Buff-context forms (integers): the bearer's bonus rooms, its pizza-box
// rooms, minus the rooms of this buff's counted pizza-box level, and the
// bearer's pizza-box level.
Kiv::Gameplay::ValueWord bonusRooms(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord pizzaBoxRooms(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord removedPizzaBoxRooms(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord pizzaBoxLevel(Kiv::Gameplay::EvalContext& context);

// Floats: slot 16 of boost n's row times (1 + the bearer's special-spice
// value), fused; boost 001's heal (with the savor-the-flavor stacks); the
// charge refunds of boosts 012 and 013, halved under their shimmering
// buffs.
Kiv::Gameplay::ValueWord boostValueOf(Kiv::Gameplay::EvalContext& context, uint32_t boost);
template <uint32_t Boost>
Kiv::Gameplay::ValueWord boostValue(Kiv::Gameplay::EvalContext& context)
{
    static_assert(Boost >= 1 && Boost <= 13);
    return boostValueOf(context, Boost);
}
Kiv::Gameplay::ValueWord healAtStartOfRoomAmount(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord specialChargeAmount(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord toolChargeAmount(Kiv::Gameplay::EvalContext& context);

// The damaged actor has attributes and a barrier above 0.
bool targetHasBarrier(Kiv::Gameplay::EvalContext& context);

// The boost names, 001 to 013, and the tuning row key of a boost name.
extern const char* const kBoostNames[13];
uint32_t statsKeyOf(const char* name);

// Appends the lifetime operations to the buff being built (its bearer
// known): the voice line, apply, reapply, shelf-life, the three pizza-box
// events and the encounter-end count down (in every room, or not in rooms
// of type 2 and 4).
void addRoomLifetime(Kiv::Gameplay::CBuff* buff, uint32_t statsKey, bool countsEveryRoom);

// The unit's records by kind, in link order.
UpgradeOpenings::UnitLinks links();
// Links the unit's definitions, once (the static initialiser does).
void linkDefinitions();

} // namespace Kiv::Solvane::RewardBoosts
