#pragma once
// The pieces several power families build alike: the fan of ability stars
// their shuriken tools throw, the short harmless tether bolt their powers
// fire to show a jump between two actors, the power's own level, its damage
// on each selected actor and the circle of its bestower's enemies.
#include "Common/Blocks/BlockParams.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Abilities/Timeline.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"

#include <array>
#include <cstdint>

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
class CActor;
class CShot;
class EvalContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::PowerTools {

// The fan's angle offsets in throwing order for the angle step: the four of
// every throw, then the extra stars of quick-hands levels 3, 2 and 1 (each
// level adds its own).
std::array<float, 7> starFanAngles(float step);

// The fan of "Shot_Shuriken_Ability" stars, 0.1 s apart, with the aim mode:
// the four, then one test per quick-hands level (3, 2, 1; not nested).
void appendStarFan(Kiv::Gameplay::Timeline& list, float step, uint8_t aimMode);

// The branch a tool timeline takes only while its owner plays no exclusive
// ability ("Buff_PlayingExclusiveAbility"): its animation and aim.
void unlessExclusive(Kiv::Gameplay::Timeline& list, Kiv::Gameplay::Timeline& free);

// A tether bolt of the colour: radius 0.15, 0.3 s, steered to arrive in
// 0.1 s; it ends on reaching its target, on either motion report or at
// its lifetime's end, and hurts nobody.
void buildTetherShot(Kiv::Gameplay::CShot* shot, void* presentation, Kiv::Gameplay::ShotColour colour);

// The stacks of the buff the context runs for (a power's level); 0 without one.
int32_t ownLevel(Kiv::Gameplay::EvalContext& context);

// Damage of the callback's amount with the flags, dealt once to each
// selected actor.
DealDamageParams selectionDamage(Kiv::Gameplay::ValueWord (*amount)(Kiv::Gameplay::EvalContext&), uint64_t flags);

// Narrows the query to the enemies of the hero who bestowed the running buff
// (so a buff an enemy bears never aims at the heroes) in the circle of the
// radius around its bearer. False, with the query matching nothing, without
// a bearer or a bestower.
bool bestowersEnemiesAround(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query, float radius);

// The owner of the running ability timeline; null outside one.
Kiv::Gameplay::CActor* abilityOwner(Kiv::Gameplay::BlockContextRef context);
// The ability owner's position, the ordering point of a nearest-first
// selection (left as it is without an owner).
void ownerPoint(Kiv::Gameplay::BlockContextRef context, Kiv::Math::Vector3& point);
// Narrows the query to the owner's enemies (never the owner) in the circle
// of the radius around it; matching nothing without an owner.
void ownersEnemiesAround(Kiv::Gameplay::ActorQuery& query, Kiv::Gameplay::CActor* owner, float radius);

} // namespace Kiv::Solvane::PowerTools
