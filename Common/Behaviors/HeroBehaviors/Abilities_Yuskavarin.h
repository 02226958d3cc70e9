#pragma once
// Yuskavarin's attacks: the chain ability, three chain steps (the last one
// striking three times), the three-strike dash attack, its confirmation
// buff and the whirling special. The definitions link at start-up.
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
class TimelineContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::Yuskavarin {

// The lunge: at most 2.5 with "Buff_DashMarker", else 1.5, ending 0.85 x
// ATTR_AREA_PRIMARY short of the target point.
constexpr float kLungeStop = 0.85f;
Kiv::Gameplay::ValueWord yuskavarinLunge(Kiv::Gameplay::TimelineContext& context);
// The areas count an actor when 0.8 of its body reaches in: radius 1.5 at
// 0.8 ahead; 45 degrees either side of the direction to the target point,
// radius ATTR_AREA_PRIMARY; 30 degrees either side of the facing, radius
// 0.25 x ATTR_AREA_PRIMARY; radius ATTR_AREA_SPECIAL around the hero.
void yuskavarinFrontCircle(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void yuskavarinAimedCone(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void yuskavarinNarrowCone(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void yuskavarinSpecialCircle(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);

void linkDefinitions();

} // namespace Kiv::Solvane::Yuskavarin
