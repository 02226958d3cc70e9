/*
 * Adds the client's component types to a registry, one call per type, in an order that decides how
 * their phases run. The order of the calls matters, while that of the includes does not. A new
 * type needs its include and its call here, and the header's count and list have to follow.
 */
#include "KivGameplay/Client/ClientGameplayComponents.h"

#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CAnimController.h"
#include "KivGameplay/Client/Presentation/CAnimGraph.h"
#include "KivGameplay/Client/Presentation/CAnimSet.h"
#include "KivGameplay/Client/Presentation/CAnimation.h"
#include "KivGameplay/Client/Presentation/CAudioListener.h"
#include "KivGameplay/Client/Presentation/CBuffCounterPlaque.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Client/Presentation/CCameraOverride.h"
#include "KivGameplay/Client/Presentation/CClientVisibility.h"
#include "KivGameplay/Client/Presentation/CFogOfWarRep.h"
#include "KivGameplay/Client/Presentation/CGlare.h"
#include "KivGameplay/Client/Presentation/CLevelRep.h"
#include "KivGameplay/Client/Presentation/CLight.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Client/Presentation/CSound3D.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Client/Presentation/CShotRep.h"
#include "KivGameplay/Client/Presentation/CSound2D.h"
#include "KivGameplay/Client/Presentation/CTextOverlayPlaqueAttachment.h"
#include "KivGameplay/Client/Presentation/CWeather.h"

namespace Kiv::Gameplay {

// Takes the registry from the caller and keeps no state, so each registry needs its own call. Pool
// sizes that should differ from a class's default must be set on it beforehand.
void registerClientComponents(ComponentRegistry& registry)
{
    CActorRep::registerClass(registry);
    CAnimation::registerClass(registry);
    CAnimController::registerClass(registry);
    CAnimSet::registerClass(registry);
    CAnimGraph::registerClass(registry);
    CAudioListener::registerClass(registry);
    CBuffCounterPlaque::registerClass(registry);
    // Stands ahead of the camera types although the rest is nearly alphabetical; sorting the list
    // would change the order of the phases.
    CClientVisibility::registerClass(registry);
    CCamera::registerClass(registry);
    CCamera3D::registerClass(registry);
    CCameraOverride::registerClass(registry);
    CFogOfWarRep::registerClass(registry);
    CGlare::registerClass(registry);
    CLevelRep::registerClass(registry);
    CLight::registerClass(registry);
    CParticleFX::registerClass(registry);
    CPlaque::registerClass(registry);
    // CMesh comes after CPlaque for the same reason: its place is part of the behaviour, not a
    // slip in the sorting.
    CMesh::registerClass(registry);
    CShotRep::registerClass(registry);
    CSound2D::registerClass(registry);
    CSound3D::registerClass(registry);
    CTextOverlayPlaqueAttachment::registerClass(registry);
    CWeather::registerClass(registry);
}

} // namespace Kiv::Gameplay
