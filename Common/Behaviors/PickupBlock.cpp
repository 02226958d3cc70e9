/*
 * Flags the CPickup as taken and destroys its actor within a single call, reporting done on each
 * path.
 */
#include "Common/Behaviors/PickupBlock.h"

#include "Common/Components/CPickup.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

using namespace Kiv::Gameplay;

uint32_t LB_Pickup::execute(LevelLogicRunContext& context)
{
    if (!context.mpOwner)
        return kBlockDone;
    Component* parent = context.mpOwner->parent();
    CActor* actor = findActor(parent);
    if (!actor)
        return kBlockDone;
    CPickup* pickup = componentAs<CPickup>(parent);
    if (!pickup)
        pickup = findChild<CPickup>(actor);
    // The flag goes on before the destroy, while the component still exists; an actor without a
    // CPickup is destroyed all the same.
    if (pickup)
        pickup->mbTaken = 1;
    ActionActorDestroy destroy(getWorldId(actor), false);
    destroy.execute(false);
    return kBlockDone;
}

} // namespace Kiv::Solvane
