/*
 * Checks how DecodeSlots lends out decode records: first from a small table whose free slots queue
 * up first in, first out, then from the heap once the table is used up. take returns a ticket that
 * must go back through give exactly once. The table is shared by the whole process, so each test
 * returns what it took and the order test first restores a known queue.
 */
#include "KivBase/DataMgr/DecodeSlots.h"

#include <gtest/gtest.h>

#include <vector>

using Kiv::DataMgr::DecodeSlots;

namespace {

std::vector<int> indices(const std::vector<DecodeSlots::Ticket>& tickets)
{
    std::vector<int> out;
    for (const DecodeSlots::Ticket& ticket : tickets)
        out.push_back(ticket.mIndex);
    return out;
}

// Puts the free list back in its first order, 0 -> 1 -> 2, whatever ran before.
void resetOrder()
{
    // Needs every table slot to be free on entry. A slot held elsewhere would put a heap ticket in
    // this array, which matches no index below and would not be given back.
    DecodeSlots::Ticket tickets[DecodeSlots::kSlotCount];
    for (DecodeSlots::Ticket& ticket : tickets)
        ticket = DecodeSlots::take();
    // Giving the slots back by rising index makes that the next order of take, since the queue is
    // first in, first out.
    for (uint32_t index = 0; index < DecodeSlots::kSlotCount; ++index) {
        for (const DecodeSlots::Ticket& ticket : tickets) {
            if (ticket.mIndex == index)
                DecodeSlots::give(ticket);
        }
    }
}

TEST(DecodeSlots, TableFirstInFirstOutThenHeapRecords)
{
    resetOrder();
    std::vector<DecodeSlots::Ticket> taken;
    for (int i = 0; i < 5; ++i)
        taken.push_back(DecodeSlots::take());
    // The table hands out 0, 1, 2; further decoders get heap records.
    EXPECT_EQ(indices(taken), (std::vector<int>{0, 1, 2, 255, 255}));
    EXPECT_EQ(DecodeSlots::inUse(), 3u);
    EXPECT_EQ(DecodeSlots::heapInUse(), 2u);
    // Heap tickets all carry index 255, so the pointer is what tells them apart.
    EXPECT_NE(taken[3].mpSlot, taken[4].mpSlot);

    // Given back 2, 0 (heap records in between): taken again in that order.
    DecodeSlots::give(taken[2]);
    DecodeSlots::give(taken[3]);
    DecodeSlots::give(taken[0]);
    DecodeSlots::give(taken[4]);
    EXPECT_EQ(DecodeSlots::heapInUse(), 0u);
    EXPECT_EQ(DecodeSlots::inUse(), 1u);
    std::vector<DecodeSlots::Ticket> again = {DecodeSlots::take(), DecodeSlots::take(), DecodeSlots::take()};
    // Slot 1 is still held, so the table has two slots to offer and the third take goes to the
    // heap.
    EXPECT_EQ(indices(again), (std::vector<int>{2, 0, 255}));
    EXPECT_EQ(again[0].mpSlot, taken[2].mpSlot);

    for (const DecodeSlots::Ticket& ticket : again)
        DecodeSlots::give(ticket);
    // The other tickets in taken were given back above; giving them again would return a slot
    // twice.
    DecodeSlots::give(taken[1]);
    // An empty ticket is accepted and changes neither count.
    DecodeSlots::give(DecodeSlots::Ticket{nullptr, DecodeSlots::kNone});
    EXPECT_EQ(DecodeSlots::inUse(), 0u);
    EXPECT_EQ(DecodeSlots::heapInUse(), 0u);
}

TEST(DecodeSlots, ATakenSlotIsClearWithAFreshHeader)
{
    // Static memory, since the slots below claim to own these addresses: give must not free them.
    static uint8_t bytes[64];
    // Dirty each table slot, then take them all again.
    for (int round = 0; round < 2; ++round) {
        // Tickets are held until the round ends, so each take reaches a different slot. One more
        // than the table size brings in a heap record too. The second round then sees the table
        // slots dirtied by the first.
        std::vector<DecodeSlots::Ticket> taken;
        for (uint32_t i = 0; i < DecodeSlots::kSlotCount + 1; ++i) {
            DecodeSlots::Ticket ticket = DecodeSlots::take();
            Kiv::DataMgr::DecodeSlot& slot = *ticket.mpSlot;
            SCOPED_TRACE(testing::Message() << "round " << round << " slot " << i);
            EXPECT_EQ(slot.header.magic, Kiv::DataMgr::ResourceHeader::kMagic);
            EXPECT_EQ(slot.header.storedSize, 0u);
            EXPECT_EQ(slot.header.flags, 0u);
            EXPECT_EQ(slot.source.address, nullptr);
            EXPECT_EQ(slot.payload.address, nullptr);
            EXPECT_EQ(slot.output.address, nullptr);
            EXPECT_EQ(slot.output.size, 0u);
            EXPECT_EQ(slot.sourceKind, Kiv::DataMgr::kSourceNone);
            EXPECT_FALSE(slot.outputOwned);
            slot.header.storedSize = 9;
            slot.header.flags = 0x51;
            slot.source.address = bytes;
            slot.source.size = sizeof bytes;
            slot.payload.address = bytes + 32;
            slot.output.address = bytes;
            slot.output.size = 3;
            slot.sourceKind = Kiv::DataMgr::kSourceHeap;
            slot.outputOwned = true;
            taken.push_back(ticket);
        }
        for (const DecodeSlots::Ticket& ticket : taken)
            DecodeSlots::give(ticket);
    }
    EXPECT_EQ(DecodeSlots::inUse(), 0u);
}

} // namespace
