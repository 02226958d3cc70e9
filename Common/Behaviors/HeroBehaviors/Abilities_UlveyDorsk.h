#pragma once
// Ulvey Dorsk's attacks: the chain ability, three chain steps, the dash
// attack with the trigger that arms it and its confirmation buff, and the
// special's ricochet pucks: the buff that fires the next puck from a hit
// enemy and the seven puck shots. The definitions link at start-up.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <span>

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
class CActor;
class EvalContext;
class TimelineContext;
struct ShotContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::UlveyDorsk {

constexpr float kPuckSpeed = 65.0f;
constexpr float kPuckDistance = 450.0f;
constexpr int32_t kBaseRicochets = 2;
constexpr int32_t kHighestPuck = 5;

// The ricochet count: trunc(max(2, 0) + value) with the mastery, else 2;
// clamped to the pucks there are (0 to 5), one Warning per distinct value
// outside.
int32_t ricochetCount(bool mastery, float value);
// The same for the actor's mastery buff and its design value.
int32_t ricochetCountOf(Kiv::Gameplay::CActor* owner);
// The puck of the index: FNV-1a of "Shot_Puck_Ability" and the digit;
// indices outside 0 to 5 are clamped (one Warning per distinct value).
uint32_t puckShotHash(int32_t index);
Kiv::Gameplay::ValueWord puckShotName(Kiv::Gameplay::TimelineContext& context);
// A puck's damage: b, or with the mastery b + 25 per ricochet made before
// it (d = R - N), at most b + 100.
float puckDamage(float base, bool mastery, int32_t ricochets, int32_t index);
// The puck passes through actors whose definition lists tag 16.
bool puckPassesThrough(Kiv::Gameplay::CActor* actor);
// The ricochet found a target: a selection whose first actor is not the
// bearer (a stale first entry counts while the bearer lives).
bool ricochetHasTarget(Kiv::Gameplay::EvalContext& context);
// A point within [-10, 10) on each ground axis around the point, from two
// draws (x then z): r x 5 x 2^-29 - 10.
Kiv::Math::Vector3 ricochetOffsetPoint(const Kiv::Math::Vector3& around, uint32_t drawX, uint32_t drawZ);
Kiv::Math::Vector3 ricochetRandomPoint(Kiv::Gameplay::EvalContext& context);

// The lunge: (3.5, 0.3) with the pre-dash buff, (2.5, 0.65) with the final
// strike trigger, else (2.0, 0.65).
Kiv::Gameplay::ValueWord ulveyDorskLunge(Kiv::Gameplay::TimelineContext& context);
// The dash attack's impact point: 1.5 along the ground facing.
Kiv::Math::Vector3 ulveyDorskDashImpactPoint(const Kiv::Math::Vector3& hero, const Kiv::Math::Vector3& facing);
void ulveyDorskConeArea(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void ulveyDorskFrontArea(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void ulveyDorskDashCloseArea(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void puckSearchNarrow(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void puckSearchWide(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// Around the ricochet buff's source, other teams than the source's, no
// "Buff_Marker_DoNotTarget" (the source's own ricochet marks are dropped
// after the search, keeping the nearest unmarked actor).
void ricochetTargetFilter(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// Around the bearer, the bearer's own team but not the bearer.
void ricochetFallbackFilter(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// Whether the actor carries this hero's ricochet mark.
bool carriesRicochetFrom(Kiv::Gameplay::CActor* actor, Kiv::Gameplay::CActor* hero);

void linkDefinitions();

// The mastery records whose values the kit reads.
std::span<const char* const> masteryRecordNames();

} // namespace Kiv::Solvane::UlveyDorsk
