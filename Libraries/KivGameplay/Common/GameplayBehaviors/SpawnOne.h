#pragma once
// Creating one actor from a spawn record at a point: the definition (with
// its random alternative), the navigation placement, the facing, and then a
// fixed sequence of replicated actions (create, initial flags, team,
// hero-ready, spawn, colour), each executed before the next step reads
// anything, so every peer rebuilds the same actor in the same order.
//
// bearer: the actor the spawn is relative to (caster, bearer, shot owner),
// null in level logic. fallback: tried when the point's projection fails.
// team: negative for none; otherwise its low byte, 255 leaving the team
// unchanged. Answers the new actor, or null when the spawn was abandoned or
// the archetype made nothing.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;
class EvalContext;
class SpawnActorParams;
class TimelineContext;
struct LevelLogicRunContext;
struct ShotContext;

// Published on the game bus with the new actor (CActor*) when a spawn makes
// a player's actor.
constexpr uint32_t kEventOnSetPlayerActor = 0x81e55929;
static_assert(kEventOnSetPlayerActor == Kiv::Base::hashFnv1a("gameEvent_onSetPlayerActor"));

CActor* spawnOne(const SpawnActorParams& params, TimelineContext& context, CActor* bearer,
                 const Kiv::Math::Vector3& point, const Kiv::Math::Vector3* fallback,
                 const Kiv::Math::Vector3& facing, int32_t team);
CActor* spawnOne(const SpawnActorParams& params, EvalContext& context, CActor* bearer,
                 const Kiv::Math::Vector3& point, const Kiv::Math::Vector3* fallback,
                 const Kiv::Math::Vector3& facing, int32_t team);
CActor* spawnOne(const SpawnActorParams& params, LevelLogicRunContext& context, CActor* bearer,
                 const Kiv::Math::Vector3& point, const Kiv::Math::Vector3* fallback,
                 const Kiv::Math::Vector3& facing, int32_t team);
CActor* spawnOne(const SpawnActorParams& params, ShotContext& context, CActor* bearer,
                 const Kiv::Math::Vector3& point, const Kiv::Math::Vector3* fallback,
                 const Kiv::Math::Vector3& facing, int32_t team);

} // namespace Kiv::Gameplay
