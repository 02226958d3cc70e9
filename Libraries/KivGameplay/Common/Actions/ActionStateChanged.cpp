/*
 * Looks a state up by id alone, creates it if needed and writes the value. The actor matters to
 * apply only as the parent of a new component, so an existing state is set wherever it hangs.
 */
#include "KivGameplay/Common/Actions/ActionStateChanged.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CSyncedState.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

void ActionStateChanged::apply()
{
    CSyncedState* state = CSyncedState::findById(static_cast<uint32_t>(mStateId));
    if (!state) {
        Component* parent = mpActor.resolve();
        if (!parent)
            parent = CLevel::findLive();
        state = parent ? componentAs<CSyncedState>(createComponent(parent, CSyncedState::sTypeIndex)) : nullptr;
        if (!state)
            return;
        // Gives the new component the id searched for above, so that a later action with this id
        // finds it instead of creating another.
        state->setTag(static_cast<uint32_t>(mStateId));
    }
    state->setState(mStateValue);
}

void ActionStateChanged::replicate()
{
    // The stored world id while unresolved, else the live actor's (0 when it
    // is gone).
    uint64_t actorId = mpActor.guid();
    if (!mpActor.isGuid()) {
        CActor* actor = mpActor.resolve();
        actorId = actor ? getWorldId(actor) : 0;
    }
    // Sent even with actor id 0, as a state can also live below the level.
    sendStateChanged(-1, actorId, static_cast<uint32_t>(mStateId), mStateValue);
}

} // namespace Kiv::Gameplay
