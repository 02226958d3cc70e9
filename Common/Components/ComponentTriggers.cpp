/*
 * Builds one set of event arguments on the server and fires a trigger with it on all level logics.
 */
#include "Common/Components/ComponentTriggers.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/World/WorldRoles.h"

namespace Kiv::Solvane::ComponentTriggers {

void raiseOnAll(uint32_t triggerId, Kiv::Gameplay::CActor* actor)
{
    if (triggerId == 0 || !Kiv::Gameplay::isServer())
        return;
    Kiv::Gameplay::LevelEventArgs arguments;
    // Without an actor the trigger still fires, with the default arguments, so handlers must cope
    // with an empty instigator and team.
    if (actor) {
        arguments.mActorA.set(actor);
        arguments.mActorC.set(Kiv::Gameplay::CTeam::findByTeam(actor->getTeam()));
    }
    Kiv::Gameplay::CLevelLogic::fireOnAll(triggerId, &arguments);
}

} // namespace Kiv::Solvane::ComponentTriggers
