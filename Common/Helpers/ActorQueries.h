#pragma once
// Selection filters the boss content hands to its "SelectActorsFromFilter"
// blocks, named for whom they select.
namespace Kiv::Gameplay {
class ActorQuery;
class BlockContextRef;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane::ActorQueries {

// The players' heroes, living and dead (ActorQueryPresets::allHeroes).
void configurePlayerActors(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);

// Every actor in the level that carries
// "Buff_Boss_Morthane_ShadowClaw_TargetMarker", the dead and those with
// world flag 0x4000 included.
void configureShadowClawMarkerBearers(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query);

} // namespace Kiv::Solvane::ActorQueries
