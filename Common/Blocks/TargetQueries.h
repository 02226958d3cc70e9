#pragma once
// The strikes that follow a warning: a selection of the actors inside the
// warned circle, line or cone, damage dealt to them and the selection
// cleared, built as ability-timeline elements from the warning's record;
// with the filter and scale callbacks those elements run.
#include "Common/Blocks/WarningIndicators.h"
#include "KivGameplay/Common/World/TypedValue.h"

namespace Kiv::Gameplay {
class ActorCapsuleQuery;
class ActorQuery;
class BlockContextRef;
class EvalContext;
class TimelineContext;
struct ShotContext;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::TargetQuery {

using ElementList = WarningIndicators::ElementList;

// The required actor flag of every query.
constexpr uint64_t kRequiredFlags = 32;
// Damage flags of line and cone strikes.
constexpr uint64_t kShapeDamageFlags = 0x2000;

// Team relations against the context's actor (never the actor itself),
// centred on it unless the select fixed the centre, bodies reaching in by
// 0.65 of their radius: any team, or other teams only. One pair for area
// queries and one for line queries.
void filterAnyTeam(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void filterOtherTeams(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);
void lineFilterAnyTeam(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorCapsuleQuery& query);
void lineFilterOtherTeams(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorCapsuleQuery& query);

// 1.2 under Projection, else 1.
float radiusFactor();
Kiv::Gameplay::ValueWord radiusScale(Kiv::Gameplay::TimelineContext& context);
// 1 + 0.15 per active Power tier; times 1.35 under Thorn for the second.
Kiv::Gameplay::ValueWord damageScale(Kiv::Gameplay::TimelineContext& context);
Kiv::Gameplay::ValueWord damageScaleWithThorn(Kiv::Gameplay::TimelineContext& context);

// The callback the selections scale their radius (and a line its sizes)
// by when they run: radiusScale unless the caller gives another (the enemy
// strikes give EnemyScaling::projectionScale).
using RadiusScaleFn = Kiv::Gameplay::ValueWord (*)(Kiv::Gameplay::TimelineContext& context);

// [select, deal damage, clear] for the record's circle, line (angle as the
// line warning's) and cone ([If of the two placements, deal damage, clear]).
ElementList fromDefinitionCircle(const WarningIndicatorDef& def, bool withThorn, RadiusScaleFn scale = &radiusScale);
// The circle with the record's effect played after the damage: [select,
// deal damage, play effect, clear].
ElementList fromDefinitionShort(const WarningIndicatorDef& def, bool withThorn, RadiusScaleFn scale = &radiusScale);
ElementList fromDefinitionLine(const WarningIndicatorDef& def, bool withThorn, float angle,
                               RadiusScaleFn scale = &radiusScale);
ElementList fromDefinition(const WarningIndicatorDef& def, bool withThorn, RadiusScaleFn scale = &radiusScale);

ElementList buildCircle(const WarningIndicatorDef& def, bool withThorn, RadiusScaleFn scale = &radiusScale);
// The same without the clear: [select, deal damage]; the selection stays.
ElementList buildCircleKeepingSelection(const WarningIndicatorDef& def, bool withThorn,
                                        RadiusScaleFn scale = &radiusScale);
ElementList buildCircleWithPfx(const WarningIndicatorDef& def, bool withThorn, RadiusScaleFn scale = &radiusScale);
ElementList buildLine(const WarningIndicatorDef& def, bool withThorn, const Kiv::Gameplay::TypedValue32& rotation,
                      RadiusScaleFn scale = &radiusScale);
ElementList buildCone(const WarningIndicatorDef& def, bool withThorn, RadiusScaleFn scale = &radiusScale);

} // namespace Kiv::Solvane::TargetQuery

// The same two scales as value callbacks of buff and shot records: the
// power factor (1 + 0.15 per active Power tier) and the damage factor (the
// power factor, times 1.35 under Thorn).
namespace Kiv::Solvane::ShimmeringModifiers {

Kiv::Gameplay::ValueWord powerDamageFactor(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord powerDamageFactor(Kiv::Gameplay::ShotContext& context);
Kiv::Gameplay::ValueWord damageFactor(Kiv::Gameplay::EvalContext& context);
Kiv::Gameplay::ValueWord damageFactor(Kiv::Gameplay::ShotContext& context);
// The damage factor of shot damage records.
Kiv::Gameplay::ValueWord difficultyDamageScaleForShots(Kiv::Gameplay::ShotContext& context);

} // namespace Kiv::Solvane::ShimmeringModifiers

namespace Kiv::Solvane::WarningIndicators {

// Sweeps of count warnings and strikes, one sector of the arc (degrees)
// after the other in order of rotation, each shown for total / count
// seconds (warnings only when showIndicators). The record is left holding
// the last sector's rotation and duration (cones: the chosen fixed angle
// too). Empty for count below 1. The cones' strikes scale their radius by
// `scale`.
ElementList sweepLines(WarningIndicatorDef& def, int32_t count, bool showIndicators, float arc, float total);
ElementList sweepCones(WarningIndicatorDef& def, int32_t count, bool showIndicators, float arc, float total,
                       TargetQuery::RadiusScaleFn scale = &TargetQuery::radiusScale);

} // namespace Kiv::Solvane::WarningIndicators
