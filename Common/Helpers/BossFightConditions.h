#pragma once
// The tests the boss kits decide with: whether the running ability's owner
// carries one of the two-boss fight's or the mech's state buffs (any stack
// count), whether an actor carries a buff, the chase's target filter and
// the owner's position as a point callback.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
class CActor;
class TimelineContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

// True when the actor's buff set holds an instance of the buff (FNV-1a name
// hash); false without an actor or a buff set.
bool actorHasBuff(Kiv::Gameplay::CActor* actor, uint32_t buff);

// Actor-query callback of the chase: options 0x40 and 0x80 set, 0x1000
// cleared, and actors with flag bit 0x4000 admitted.
void chaseTargetFilter(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);

// The owner actor's position; the zero point without an owner.
Kiv::Math::Vector3 ownerPositionPoint(Kiv::Gameplay::TimelineContext& context);

namespace TWFightConditions {
bool ownerHardMode(Kiv::Gameplay::TimelineContext& context);
bool ownerFriendDead(Kiv::Gameplay::TimelineContext& context);
bool ownerInPhase3(Kiv::Gameplay::TimelineContext& context);
} // namespace TWFightConditions

namespace MechConditions {
bool ownerHardMode(Kiv::Gameplay::TimelineContext& context);
bool ownerVariantA(Kiv::Gameplay::TimelineContext& context);
bool ownerVariantB(Kiv::Gameplay::TimelineContext& context);
bool ownerVariantC(Kiv::Gameplay::TimelineContext& context);
} // namespace MechConditions

} // namespace Kiv::Solvane
