#pragma once
// Small stateless readers that content, the encounter builder and the run
// flow share: an actor's buff stacks and remaining time, level variables
// with a default, an actor's definition record, the measures of a group of
// actors, the offset to the nearest named level locator and the colours of
// the hero indicators. Frame thread only.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::RTTI {
struct TypeInfo;
}

namespace Kiv::Gameplay {
class ActorSelection;
class CActor;
class EvalContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

namespace ActorHelpers {
// The stacks of the actor's first active buff with the id; 0 without such a
// buff or a buff set.
uint32_t buffStackCount(Kiv::Gameplay::CActor* actor, const uint32_t* buffId);
// The same, 0 for a null actor or id.
uint32_t buffStackCountOrZero(Kiv::Gameplay::CActor* actor, const uint32_t* buffId);
// The remaining seconds of the buff; 0 when the id names no registered buff
// definition (the actor is not looked at then), when the actor is null or
// does not carry the buff with a stack.
float buffRemainingTime(Kiv::Gameplay::CActor* actor, const uint32_t* buffId);
} // namespace ActorHelpers

namespace LevelVariables {
// The first live level's variable under the hash, or the default (also
// without a level or a hash). No entry is made.
int32_t getIntOr(const uint32_t* nameHash, int32_t fallback);
float getFloatOr(const uint32_t* nameHash, float fallback);
int32_t getIntOrZero(const uint32_t* nameHash);
} // namespace LevelVariables

namespace Tuning {
// The actor's definition record from the first definition pool, or null
// (no actor, no pools, no record). Its type goes to outType when given.
const void* rowForActor(const Kiv::Gameplay::CActor* actor, const Kiv::RTTI::TypeInfo** outType = nullptr);
} // namespace Tuning

namespace LevelLocators {
// The vector from the point to the nearest level locator carrying the name
// (the members of the name's group, else the locator of that name); the
// vector to the origin when the level has none.
Kiv::Math::Vector3 offsetToNearest(uint32_t nameHash, float x, float y, float z);
} // namespace LevelLocators

namespace ActorGroup {
// Mean world position of the live actors of the selection (stale entries
// are skipped); the zero vector for a group without live actors.
Kiv::Math::Vector3 centroid(Kiv::Gameplay::ActorSelection& group);
// The largest distance from the centroid to a live actor; 0 below two live
// actors.
float radius(Kiv::Gameplay::ActorSelection& group);
} // namespace ActorGroup

namespace HeroColours {
// The heroes in colour order.
enum Hero : uint32_t { kYuskavarin, kJexamunde, kZevrakin, kPraxton, kUlveyDorsk, kKettlejaw, kHeroCount };

// Packed colours: red in the low byte, then green, blue, alpha on top.
// Alpha 255 for a bearer controlled on this machine, else the hero's remote
// alpha; 0 whenever the bearer carries "Buff_HideHeroIndicator".
uint32_t lifetimeColourFor(uint32_t hero, Kiv::Gameplay::CActor* bearer);
// As above with the pointer's remote alphas; the hide buff is not read.
uint32_t pointerColourFor(uint32_t hero, Kiv::Gameplay::CActor* bearer);

// The value callbacks of the hero buffs: one member a hero, given the buff's
// context (its bearer is the one looked at).
template <uint32_t HeroIndex>
Kiv::Gameplay::ValueWord lifetimeIndicatorColour(Kiv::Gameplay::EvalContext& context);
template <uint32_t HeroIndex>
Kiv::Gameplay::ValueWord pointerColour(Kiv::Gameplay::EvalContext& context);
} // namespace HeroColours

namespace MarkerBuffs {
// The hash of the marker that keeps a boss from spawning adds.
uint32_t bossDontSpawnAddsId();
} // namespace MarkerBuffs

} // namespace Kiv::Solvane
