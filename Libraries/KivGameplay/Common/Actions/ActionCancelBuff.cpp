#include "KivGameplay/Common/Actions/ActionCancelBuff.h"

#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

namespace Kiv::Gameplay {

namespace {

// onCancel, then the end; nothing for a buff that has ended already.
void cancelBuff(CBuff* buff)
{
    if (!buff->isActive())
        return;
    buff->raiseEvent(BuffEvents::kOnCancel, 0, true);
    buff->end();
}

} // namespace

void ActionCancelBuff::apply()
{
    if (mBuffGuid != 0) {
        if (CBuff* buff = findByWorldId<CBuff>(mBuffGuid))
            cancelBuff(buff);
        return;
    }
    if (mTag == 0)
        return;
    CActor* actor = mActor.resolve();
    CBuffSet* set = actor ? findChild<CBuffSet>(actor) : nullptr;
    if (!set)
        return;
    // The buffs listed now; those the handlers apply meanwhile are left.
    CBuff* last = set->mpLast;
    for (CBuff* buff = set->mpFirst; buff;) {
        CBuff* next = buff == last ? nullptr : buff->mpNext;
        if (getSlotTag(buff) == mTag)
            cancelBuff(buff);
        buff = next;
    }
}

void ActionCancelBuff::replicate()
{
    const int32_t originator = mOriginPeer < 0 ? -1 : mOriginPeer;
    if (mBuffGuid != 0)
        sendCancelBuff(-1, mBuffGuid, mActor.guid(), mSourceActorGuid, originator);
    else if (mTag != 0)
        sendCancelBuffByName(-1, mTag, mActor.guid(), mSourceActorGuid, originator);
}

} // namespace Kiv::Gameplay
