#pragma once
// Praxton's attacks: the chain ability, four chain steps (the last with two
// blows), the dash attack, the trigger that arms it, its confirmation buff
// and the lunging seven-hit special. The definitions link at start-up.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
class TimelineContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::Praxton {

// The lunge: at most 2.5 with "Buff_DashMarker", else 1.5, ending 0.85 x
// ATTR_AREA_PRIMARY short of the target point.
constexpr float kLungeStop = 0.85f;
Kiv::Gameplay::ValueWord praxtonLunge(Kiv::Gameplay::TimelineContext& context);
// The damage: 0.8 or 1.0 times ATTR_ATTACK_PRIMARY or ATTR_ATTACK_CHAINEND.
Kiv::Gameplay::ValueWord praxtonPrimaryDamage80(Kiv::Gameplay::TimelineContext& context);
Kiv::Gameplay::ValueWord praxtonPrimaryDamage(Kiv::Gameplay::TimelineContext& context);
Kiv::Gameplay::ValueWord praxtonChainEndDamage80(Kiv::Gameplay::TimelineContext& context);
Kiv::Gameplay::ValueWord praxtonChainEndDamage(Kiv::Gameplay::TimelineContext& context);
// The areas count an actor when 0.9 of its body reaches in: 40 degrees
// either side of the facing, radius ATTR_AREA_PRIMARY (final: 1.1999999 x);
// radius 1.0 at 0.75 ahead; radius 5, 45 degrees either side of the
// direction to the target point (the facing when the point is on the hero).
void praxtonFacingCone(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void praxtonFinalCone(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void praxtonFrontCircle(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void praxtonSpecialTargetCone(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// The special's pick sorts by distance from the hero's position.
void praxtonSpecialSortOrigin(Kiv::Gameplay::BlockContextRef context, Kiv::Math::Vector3& point);

void linkDefinitions();

} // namespace Kiv::Solvane::Praxton
