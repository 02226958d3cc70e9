/*
 * Registers the client's presentation component classes, each with its name and a number, and
 * hooks up the update and message handlers some of them need.
 */
#include "KivGameplay/Client/Presentation/PresentationComponents.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CAnimController.h"
#include "KivGameplay/Client/Presentation/CGameCamera.h"
#include "KivGameplay/Client/Presentation/CPresentationEffects.h"

namespace Kiv::Gameplay {

void registerPresentationComponents(ComponentRegistry& registry)
{
    registerComponentClass<CActorRep>(registry, "CActorRep", 512);
    // The handler calls name their class only through the member function and stand right after
    // that class's registration; keep a new handler next to its class in the same way.
    registry.setHandler(4, &CActorRep::update, false);
    registerComponentClass<CClientVisibility>(registry, "CClientVisibility", 512);
    registerComponentClass<CAnimController>(registry, "CAnimController", 512);
    // Both messages arrive at one onMessage, so telling a play from a hold is left to that
    // function.
    registry.addMessageHandler(CAnimController::kMsgPlayAnimation, &CAnimController::onMessage);
    registry.addMessageHandler(CAnimController::kMsgHoldAnimation, &CAnimController::onMessage);
    registerComponentClass<CParticleFX>(registry, "CParticleFX", 512);
    registerComponentClass<CSoundEmitter>(registry, "CSoundEmitter", 256);
    registerComponentClass<CGameCamera>(registry, "CGameCamera", 4);
}

} // namespace Kiv::Gameplay
