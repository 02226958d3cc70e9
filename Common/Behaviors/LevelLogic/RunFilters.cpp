/*
 * Narrows an actor query by team relation to a reference actor, taken from the buff or ability
 * that is running.
 */
#include "Common/Behaviors/LevelLogic/RunFilters.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/EvalContext.h"

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;

void hostileFilter(G::BlockContextRef context, G::ActorQuery& query)
{
    // Stays null when the context is neither buff nor ability; a buff is tried first.
    G::CActor* reference = nullptr;
    if (G::EvalContext* buff = context.buff())
        reference = buff->getBearer();
    else if (G::TimelineContext* ability = context.ability())
        reference = ability->getOwnerActor();
    query.setTeamRelations(false, true, false, reference);
}

} // namespace Kiv::Solvane
