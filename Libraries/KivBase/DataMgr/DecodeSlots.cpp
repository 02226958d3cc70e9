/*
 * Hands out decode slots from a fixed table and turns to heap records once the table has none
 * free. Free slots form a queue threaded through the first byte of their own headers, so taking
 * and giving change only the head, the tail and one link. The table's mutex guards the links, both
 * ends and the two counts. The index in the ticket tells give() which kind of record it is getting
 * back.
 */
#include "KivBase/DataMgr/DecodeSlots.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivBase/Threads/Mutex.h"

#include <new>

namespace Kiv::DataMgr {

namespace {

struct SlotTable {
    SlotTable()
    {
        mMutex.init();
        for (uint32_t i = 0; i < DecodeSlots::kSlotCount; ++i)
            setLink(uint8_t(i), i + 1 < DecodeSlots::kSlotCount ? uint8_t(i + 1) : DecodeSlots::kNone);
    }

    uint8_t link(uint8_t index) const { return reinterpret_cast<const uint8_t*>(&mSlots[index].header)[0]; }
    // Overwrites the first header byte, so it may be used only on a slot that is free.
    void setLink(uint8_t index, uint8_t next) { reinterpret_cast<uint8_t*>(&mSlots[index].header)[0] = next; }

    Kiv::Base::Mutex mMutex;
    DecodeSlot mSlots[DecodeSlots::kSlotCount] = {};
    uint8_t mHead = 0;
    uint8_t mTail = DecodeSlots::kSlotCount - 1;
    uint32_t mInUse = 0;
    uint32_t mHeapInUse = 0;
};

SlotTable& table()
{
    static SlotTable instance;
    return instance;
}

void clearSlot(DecodeSlot& slot)
{
    slot.header.reset();
    slot.source.address = nullptr;
    slot.source.size = 0;
    slot.payload.address = nullptr;
    slot.payload.size = 0;
    slot.output.address = nullptr;
    slot.output.size = 0;
    slot.sourceKind = kSourceNone;
    slot.outputOwned = false;
}

} // namespace

DecodeSlots::Ticket DecodeSlots::take()
{
    SlotTable& slots = table();
    {
        Kiv::Base::ScopedLock lock(slots.mMutex);
        if (slots.mHead != kNone) {
            const uint8_t index = slots.mHead;
            // The link is read before clearSlot() resets the header that holds it. Comparing with
            // the tail decides whether the queue is now empty, because give() leaves the old
            // header byte in the slot it appends, and the tail's link therefore means nothing.
            slots.mHead = index == slots.mTail ? kNone : slots.link(index);
            if (slots.mHead == kNone)
                slots.mTail = kNone;
            DecodeSlot& slot = slots.mSlots[index];
            clearSlot(slot);
            ++slots.mInUse;
            return Ticket{&slot, index};
        }
        // Counted under the lock already held; a failed allocation takes the count back.
        ++slots.mHeapInUse;
    }
    void* memory = Kiv::Base::memAlloc(sizeof(DecodeSlot));
    if (!memory) {
        Kiv::Base::ScopedLock lock(slots.mMutex);
        --slots.mHeapInUse;
        KIV_LOG(Kiv::Base::kLogWarning, "DataMgr: no memory for a decode slot");
        return Ticket{nullptr, kNone};
    }
    auto* slot = new (memory) DecodeSlot{};
    clearSlot(*slot);
    return Ticket{slot, kNone};
}

void DecodeSlots::give(const Ticket& ticket)
{
    if (!ticket.mpSlot)
        return;
    SlotTable& slots = table();
    // Heap tickets carry 255, which is not below the slot count of 3.
    if (ticket.mIndex >= kSlotCount) {
        Kiv::Base::memFree(ticket.mpSlot);
        Kiv::Base::ScopedLock lock(slots.mMutex);
        --slots.mHeapInUse;
        return;
    }
    Kiv::Base::ScopedLock lock(slots.mMutex);
    const uint8_t index = ticket.mIndex;
    // With all slots taken, giving back 1 makes it head and tail; giving back 0 then links 1 to 0,
    // and the next take() answers 1.
    if (slots.mHead == kNone)
        slots.mHead = index;
    else
        slots.setLink(slots.mTail, index);
    slots.mTail = index;
    --slots.mInUse;
}

uint32_t DecodeSlots::inUse()
{
    SlotTable& slots = table();
    Kiv::Base::ScopedLock lock(slots.mMutex);
    return slots.mInUse;
}

uint32_t DecodeSlots::heapInUse()
{
    SlotTable& slots = table();
    Kiv::Base::ScopedLock lock(slots.mMutex);
    return slots.mHeapInUse;
}

} // namespace Kiv::DataMgr
