#include "KivGameplay/Common/Actions/ActionActorDestroy.h"

#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

namespace Kiv::Gameplay {

void ActionActorDestroy::apply()
{
    CActor* actor = findActorByGuid(mGuid);
    // An actor already on its way out (several owners of one tracked set
    // destroying it in one frame) is neither told nor announced again.
    if (!actor || actor->isPendingDestroy())
        return;
    if (mbNotifySiblings) {
        if (Component* parent = actor->parent())
            sendToSubtree(parent, false, ActorLifecycle::kMsgActorDestroying, actor);
    }
    actor->destroy(0);
    mbApplied = 1;
}

void ActionActorDestroy::replicate()
{
    if (mbApplied)
        sendActorDestroy(-1, mGuid);
}

} // namespace Kiv::Gameplay
