/*
 * Answers whether an observer sees an actor on the client, and switches the level fog from the
 * local player's own actor. Both paths read the first CClientVisibility found under an actor. The
 * fog path is registered as a batch but ignores the pool it is handed and goes straight to the
 * player of slot 0.
 */
#include "KivGameplay/Client/Presentation/CClientVisibility.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivGameplay/Client/Presentation/ClientFogOfWar.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

namespace Kiv::Gameplay {

uint32_t CClientVisibility::sTypeIndex = kNoTypeIndex;

uint32_t CClientVisibility::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CClientVisibility>(registry, "CClientVisibility", kDefaultCapacity);
    registry.setBatchHandler(5, &CClientVisibility::applyFogOfWar);
    // The test itself is installed by the client world's start: every role
    // registers these types, and the dedicated server keeps the engine's rule.
    return index;
}

bool CClientVisibility::visibilityTest(CActor* observer, CActor* target)
{
    if (ActorHelpers::isLocalPlayerActor(observer)) {
        if (const auto* visibility = target ? findChild<CClientVisibility>(target) : nullptr)
            return visibility->mbVisible != 0;
    }
    // Also reached for a local observer when the target is null or has no CClientVisibility. The
    // target goes first here, the reverse of this method's own order.
    return CVisibility::isActorVisibleTo(target, observer);
}

void CClientVisibility::applyFogOfWar(void*, const uint16_t*, uint32_t)
{
    if (getComponentTypeUsed(sTypeIndex) == 0)
        return;
    const CActor* player = ActorHelpers::getLocalPlayerActor(0, false);
    if (!player)
        return;
    // A level of 1 turns the fog on, 0 or -1 turns it off. Without the component the fog keeps its
    // last state.
    if (const auto* visibility = findChild<CClientVisibility>(player))
        ClientFogOfWar::setFogEnabled(visibility->mFogLevel > 0);
}

} // namespace Kiv::Gameplay
