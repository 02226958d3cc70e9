#pragma once
// Puts instances of one pool in ascending slot order, which is their address
// order, from their slots. Large sets are marked per slot of the pool (a
// byte each in pools of up to a few thousand slots, a bit in larger ones)
// and read back in one pass over the marks instead of a comparison sort;
// small ones are sorted directly. Either way the order is the one std::sort
// by address gives.
#include "KivBase/Components/ComponentType.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace Kiv::Gameplay {

namespace SlotOrder {

// Below this many slots a comparison sort is the cheaper one.
constexpr uint32_t kBitmapFrom = 24;

// Writes the `count` slots ascending to `sorted`. Answers false, leaving
// `sorted` as it was, when a slot repeats or is not below `capacity`.
bool ascending(const uint16_t* slots, uint32_t count, uint32_t capacity, uint16_t* sorted);

// The calling thread's buffer of at least `count` slots, or null.
uint16_t* scratchSlots(uint32_t count);

} // namespace SlotOrder

// Writes the instances at the `count` distinct slots of the type's pool to
// `out`, ascending. T is the pool's class (Component first among its bases).
template <class T>
void placeBySlot(const ComponentType& type, const uint16_t* slots, uint32_t count, T** out)
{
    if (count >= SlotOrder::kBitmapFrom) {
        uint16_t* sorted = SlotOrder::scratchSlots(count);
        if (sorted && SlotOrder::ascending(slots, count, type.capacity(), sorted)) {
            for (uint32_t i = 0; i < count; ++i)
                out[i] = static_cast<T*>(type.instanceAt(sorted[i]));
            return;
        }
    }
    for (uint32_t i = 0; i < count; ++i)
        out[i] = static_cast<T*>(type.instanceAt(slots[i]));
    std::sort(out, out + count, std::less<T*>());
}

} // namespace Kiv::Gameplay
