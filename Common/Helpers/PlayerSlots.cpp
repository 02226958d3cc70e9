/*
 * Reads and fills the session's player slots, which hold a handle to the actor rather than a
 * pointer, so each read resolves it again.
 */
#include "Common/Helpers/PlayerSlots.h"

#include "Common/Components/CPlayerInfo.h"
#include "Common/Statics/SessionGlobals.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane::PlayerSlots {

Kiv::Gameplay::CActor* actor(uint32_t slot)
{
    SessionGlobals::Slot* entry = SessionGlobals::instance().slot(slot);
    return entry ? Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(entry->mActor.resolve()) : nullptr;
}

void assign(Kiv::Gameplay::CActor* actor, uint32_t slot)
{
    SessionGlobals::Slot* entry = SessionGlobals::instance().slot(slot);
    if (!entry)
        return;
    if (!actor) {
        entry->mActor.reset();
        return;
    }
    entry->mActor.set(actor);
    const auto* info = Kiv::Gameplay::findChild<CPlayerInfo>(actor);
    // An actor without player info leaves the slot's earlier text in place, although the handle
    // already points to the new actor.
    if (info)
        entry->mName = info->mPeerId;
}

} // namespace Kiv::Solvane::PlayerSlots
