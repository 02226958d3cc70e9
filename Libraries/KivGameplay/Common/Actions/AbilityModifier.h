#pragma once
// What the ability modifier actions share: the id that selects every
// ability of an actor, the rounding of an amount, and the GUID a packet
// names an actor by.
#include "KivGameplay/Common/Actions/ActorReference.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;

// Selects every ability of the actor; travels as an ordinary id.
constexpr uint32_t kAllAbilities = 0xc9e2562e;

namespace AbilityModifier {

// How a modifier changes a quantity: 0 nothing, 1 add to the additive term,
// 2 add to the multiplier, 3 set the override, 4 clear it.
enum Kind : uint8_t {
    kNothing = 0,
    kAddTerm = 1,
    kAddMultiplier = 2,
    kSetOverride = 3,
    kClearOverride = 4,
};
enum Rounding : uint8_t {
    kNoRounding = 0,
    kCeiling = 1,
    kFloor = 2,
};

float round(float amount, uint8_t rounding);

// The actor when the one-ability form may be delivered to it: kAllAbilities
// needs only the actor; a specific id needs the actor's first CAbilitySet
// child to find the ability. Null otherwise.
CActor* findTarget(ActorReference& reference, uint32_t abilityId);

// The change of one quantity of the modifier actions that round: the amount
// is rounded in place, then sent to the actor's direct children as
// `allMessage` (kind, amount) for kAllAbilities or `oneMessage` (kind, id,
// amount). False, with nothing sent, for kind 0, an additive change of 0 or
// no target.
bool sendRoundedChange(ActorReference& reference, uint8_t kind, uint32_t abilityId, uint8_t rounding, float& amount,
                       uint32_t allMessage, uint32_t oneMessage);

} // namespace AbilityModifier

} // namespace Kiv::Gameplay
