/*
 * Delivers a custom event to one or all buffs of an actor through a record built on the stack, and
 * sends the same values to the peers. Apply tests the event hash first and notes a refusal in
 * mbRefused, which replicate reads, so apply must run before replicate. A missing actor, set or
 * buff is no refusal: the packet still goes out.
 */
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Actions/AbilityModifier.h"
#include "KivGameplay/Common/Actions/ActorGuid.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"

#include <cstring>

namespace Kiv::Gameplay {

namespace {

// Keeps the bit pattern instead of converting the number: 0x3f800000 becomes 1.0f. Copying the
// bytes avoids the undefined behaviour of reading an integer through a float pointer.
float floatOf(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

ActionSignalBuffEvent::ActionSignalBuffEvent(ActorReference actor, uint32_t eventHash, uint8_t eventFlag,
                                             uint64_t value1, uint64_t value2, uint32_t value3)
    : ActionSignalBuffEvent(actor, 0, eventHash, eventFlag, value1, value2, value3)
{
}

ActionSignalBuffEvent::ActionSignalBuffEvent(ActorReference actor, uint64_t buffNetId, uint32_t eventHash,
                                             uint8_t eventFlag, uint64_t value1, uint64_t value2, uint32_t value3)
    : mpActor(actor), mBuffNetId(buffNetId), mEventHash(eventHash), mbEventFlag(eventFlag), mEventValue1(value1),
      mEventValue2(value2), mEventValue3(value3)
{
}

void ActionSignalBuffEvent::apply()
{
    if (BuffEvents::isBuiltInEvent(mEventHash)) {
        mbRefused = 1;
        KIV_LOG(Kiv::Base::kLogError, "ActionSignalBuffEvent refused the engine's own event 0x%08x", mEventHash);
        return;
    }
    CActor* actor = mpActor.resolve();
    CBuffSet* set = actor ? findChild<CBuffSet>(actor) : nullptr;
    if (!set)
        return;
    // The values travel as two words, two floats and a word.
    CustomEventRecord record;
    record.mAuthorityActorId = 0;
    record.mbCarriesValues = mbEventFlag;
    // The low half comes first: 0x0000000200000001 gives mWord1 = 1 and mWord2 = 2. The second
    // value is split the same way into the two floats.
    record.mWord1 = static_cast<uint32_t>(mEventValue1);
    record.mWord2 = static_cast<uint32_t>(mEventValue1 >> 32);
    record.mFloat1 = floatOf(static_cast<uint32_t>(mEventValue2));
    record.mFloat2 = floatOf(static_cast<uint32_t>(mEventValue2 >> 32));
    record.mWord3 = mEventValue3;
    // Handlers get the record's address as an integer. The record dies with this call, so a
    // handler must copy what it wants to keep.
    const auto argument = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&record));
    if (mBuffNetId != 0) {
        if (CBuff* buff = set->findByNetId(mBuffNetId))
            buff->raiseEvent(mEventHash, argument, true);
        return;
    }
    for (CBuff* buff = set->mpFirst; buff;) {
        // The link is read before the event is raised, so the walk does not touch this buff again
        // after its handlers have run and perhaps removed it.
        CBuff* next = buff->mpNext;
        buff->raiseEvent(mEventHash, argument, true);
        buff = next;
    }
}

void ActionSignalBuffEvent::replicate()
{
    if (mbRefused)
        return;
    // Splits the values exactly as apply does, low half first, so both sides see the same words
    // and floats.
    sendSignalBuffEvent(-1, actorGuidOf(mpActor), mBuffNetId, mEventHash, mbEventFlag,
                        static_cast<int32_t>(static_cast<uint32_t>(mEventValue1)),
                        static_cast<int32_t>(static_cast<uint32_t>(mEventValue1 >> 32)),
                        floatOf(static_cast<uint32_t>(mEventValue2)),
                        floatOf(static_cast<uint32_t>(mEventValue2 >> 32)), static_cast<int32_t>(mEventValue3));
}

} // namespace Kiv::Gameplay
