/*
 * Finds one buff by world id, or by tag among its bearer's buffs, and times it out here and
 * through a packet.
 */
#include "KivGameplay/Common/Actions/ActionTimeoutBuff.h"

#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

uint64_t ActionTimeoutBuff::targetId()
{
    // An explicit id wins and leaves mpActor unresolved, so the tag matters only when the id is 0.
    if (mBuffNetId != 0)
        return mBuffNetId;
    if (mBuffTag == 0)
        return 0;
    CActor* bearer = mpActor.resolve();
    const CBuffSet* set = bearer ? findChild<CBuffSet>(bearer) : nullptr;
    return set ? set->getNetId(mBuffTag, 0) : 0;
}

void ActionTimeoutBuff::apply()
{
    const uint64_t id = targetId();
    if (id == 0)
        return;
    // The buff may already be gone here; then nothing is left to time out.
    if (CBuff* buff = findByWorldId<CBuff>(id))
        buff->timeOut();
}

void ActionTimeoutBuff::replicate()
{
    const uint64_t id = targetId();
    if (id == 0)
        return;
    sendTimeoutBuff(-1, id, actorGuidOf(mpActor));
}

} // namespace Kiv::Gameplay
