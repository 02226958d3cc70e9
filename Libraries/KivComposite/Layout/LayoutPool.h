#pragma once
// The one pool every layout and layout item is taken from: 16,384 slots of
// 128 bytes with a free list, reused first in, first out. Only taking and
// releasing lock (a mutex); an object's destructor runs before the lock is
// taken.
//
// Exhausted, or before create: every creator answers null, and one Warning
// is logged per exhaustion episode (the episode ends when a slot returns).
#include "KivComposite/Layout/LayoutItem.h"

#include <cstdint>
#include <new>
#include <utility>

namespace Kiv::Composite {

class LayoutPool {
public:
    static constexpr uint32_t kSlotCount = 16384;
    static constexpr uint32_t kSlotSize = 128;

    // At composite start-up; a second call keeps the existing pool.
    static void create();
    // At composite shutdown: frees the block without running the destructors
    // of objects still in it.
    static void destroy();
    static bool exists();
    // Runs the object's destructor and returns its slot. Null, and objects
    // that are not in the pool, are left alone.
    static void release(LayoutItem* object);
    // Slots in use.
    static uint32_t getCount();

    // Builds a T in a free slot; null when there is none.
    template <class T, class... Args>
    static T* make(Args&&... args)
    {
        static_assert(sizeof(T) <= kSlotSize, "a pooled layout object must fit one slot");
        static_assert(alignof(T) <= 16);
        void* slot = take();
        if (!slot)
            return nullptr;
        return new (slot) T(std::forward<Args>(args)...);
    }

private:
    static void* take();
};

} // namespace Kiv::Composite
