#pragma once
// The actor queries and points the enemy attack definitions share: where the
// caster stands, the pursuit's target search and the melee filter (other
// teams around the caster, bodies reaching in by 0.65 of their radius; the
// strikes' own filter, one copy).
#include "Common/Blocks/TargetQueries.h"
#include "KivBase/Math/Vector.h"

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
class CActor;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::EnemyQueries {

// The position of the context's caster (the ability's owner, a buff's
// bearer, a shot's owner); the actor handed in when the context has none;
// the origin without either.
void casterPosition(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::CActor* actor, Kiv::Math::Vector3& out);
// The running ability's target point; the actor's position when the context
// has no ability (out is left as it is without either).
void abilityTargetPoint(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::CActor* actor,
                        Kiv::Math::Vector3& out);
// The pursuit's search: teams other than zero, state flag 0 required,
// flag 14 bearers admitted, flag 5 not required; no centre or radius.
void pursuitQuery(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// Other teams of the caster around it, bodies reaching in by 0.65.
inline constexpr auto meleeFilter = &TargetQuery::filterOtherTeams;

} // namespace Kiv::Solvane::EnemyQueries
