/*
 * Fills in a query the caller passes by reference; running it is left to the caller.
 */
#include "Common/Helpers/ActorQueries.h"

#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/World/ActorQuery.h"

namespace Kiv::Solvane::ActorQueries {

void configurePlayerActors(Kiv::Gameplay::BlockContextRef context, Kiv::Gameplay::ActorQuery& query)
{
    ActorQueryPresets::allHeroes(context, query);
}

void configureShadowClawMarkerBearers(Kiv::Gameplay::BlockContextRef, Kiv::Gameplay::ActorQuery& query)
{
    // Matched by the hash of the name, so the text must equal the buff's name exactly.
    query.addRequiredBuff(Kiv::Base::hashFnv1a("Buff_Boss_Morthane_ShadowClaw_TargetMarker"), true);
    query.includeStateFlag11();
    // Bit 14 of the world flags: 1 << 14 = 0x4000.
    query.includeStateFlag14();
}

} // namespace Kiv::Solvane::ActorQueries
