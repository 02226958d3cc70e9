#pragma once
// Jexamunde's attacks: the chain ability, four chain steps, the dash
// attack, the confirmation buff the final strike leaves and the staff-spin
// special. The definitions link at start-up; the callbacks are the file's.
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
class CActor;
class TimelineContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::Jexamunde {

// The lunge: at most 2.5 with "Buff_DashMarker", else 1.5, ending 0.68 x
// ATTR_AREA_PRIMARY short of the target point.
constexpr float kLungeStop = 0.68f;
Kiv::Gameplay::ValueWord jexamundeLunge(Kiv::Gameplay::TimelineContext& context);
// 60 degrees either side of the direction to the target point, radius
// ATTR_AREA_PRIMARY (the dash cone is the same area).
void jexamundeAimedCone(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void jexamundeDashCone(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// Radius 1.7, 1.2 ahead.
void jexamundeFrontCircle(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// 20 degrees either side of the facing, radius 1.3 x ATTR_AREA_PRIMARY.
void jexamundeFinalCone(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
// Radius ATTR_AREA_SPECIAL around the hero.
void jexamundeSpecialCircle(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);

void linkDefinitions();

} // namespace Kiv::Solvane::Jexamunde
