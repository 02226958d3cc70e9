#pragma once
// The process-wide table of decode slots (Kiv::DataMgr::DecodeSlots): three
// slots with a first-in first-out free list (8-bit head and tail, 255 =
// none; at start 0 -> 1 -> 2) and a count of slots in use. While a slot is
// free, the first byte of its header holds the next free slot.
//
// Decode tasks may run on several threads at once, so the table has a mutex.
// When all three slots are taken a decode gets a slot record of its own from
// the heap instead (its ticket carries index 255) and gives it back the same
// way.
#include "KivRTTI/Data/DecodeSlot.h"

#include <cstdint>

namespace Kiv::DataMgr {

class DecodeSlots {
public:
    static constexpr uint32_t kSlotCount = 3;
    static constexpr uint8_t kNone = 255;

    struct Ticket {
        DecodeSlot* mpSlot; // null only when not even a heap record could be had
        uint8_t mIndex;     // 0 to 2, or kNone for a heap record
    };

    // A slot with its source, payload, output, kind and owned flag cleared
    // and a fresh record header.
    static Ticket take();
    // Gives the slot back (a heap record is freed). An empty ticket does nothing.
    static void give(const Ticket& ticket);

    // Table slots in use, and heap records handed out and not given back.
    static uint32_t inUse();
    static uint32_t heapInUse();
};

} // namespace Kiv::DataMgr
