/*
 * Adds or removes stacks of a buff named by GUID or by definition. Both methods work out the
 * target through targetGuid, each at its own time, so a definition can give a different answer
 * once apply has run.
 */
#include "KivGameplay/Common/Actions/ActionModifyBuffStacks.h"

#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

namespace Kiv::Gameplay {

// A nonzero GUID wins over the definition id; 0 means no target to both callers.
uint64_t ActionModifyBuffStacks::targetGuid()
{
    if (mBuffGuid != 0)
        return mBuffGuid;
    if (mBuffDefinitionId == 0)
        return 0;
    CActor* actor = mpActor.resolve();
    const CBuffSet* set = actor ? findChild<CBuffSet>(actor) : nullptr;
    return set ? set->getNetId(mBuffDefinitionId, 0) : 0;
}

void ActionModifyBuffStacks::apply()
{
    const uint64_t guid = targetGuid();
    CBuff* buff = guid ? findByWorldId<CBuff>(guid) : nullptr;
    if (!buff)
        return;
    // Widened before negation because the lowest int32_t has no positive counterpart: -2147483648
    // becomes 2147483648, which fits uint32_t, and -3 removes 3.
    if (mStackDelta < 0)
        buff->removeStacks(static_cast<uint32_t>(-int64_t(mStackDelta)));
    else
        buff->addStacks(static_cast<uint32_t>(mStackDelta));
}

void ActionModifyBuffStacks::replicate()
{
    const uint64_t guid = targetGuid();
    // A zero GUID would name no buff to the peers, so it ends here before the permission check.
    if (guid == 0 || !ActorHelpers::maySendForBuff(guid, actorGuidOf(mpActor)))
        return;
    sendModifyBuffStacks(-1, guid, actorGuidOf(mpActor), mStackDelta, mSourceActorGuid,
                         mOriginPeer < 0 ? -1 : mOriginPeer);
}

} // namespace Kiv::Gameplay
