#pragma once
// Counts the engine's allocations and releases while it lives (one at a
// time; the test thread only). Releases of null are not counted; the
// first 64 released blocks are kept in order.
#include "KivBase/Memory/Memory.h"

#include <cstddef>
#include <vector>

class AllocationCounter {
public:
    AllocationCounter()
    {
        sAllocations = 0;
        sReleases = 0;
        sReleased.clear();
        sReleased.reserve(64);
        Kiv::Base::gAllocHook = &onAlloc;
        Kiv::Base::gFreeHook = &onFree;
    }
    ~AllocationCounter()
    {
        Kiv::Base::gAllocHook = nullptr;
        Kiv::Base::gFreeHook = nullptr;
    }
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    size_t allocations() const { return sAllocations; }
    size_t releases() const { return sReleases; }
    bool released(const void* block) const
    {
        for (const void* entry : sReleased)
            if (entry == block)
                return true;
        return false;
    }

private:
    static void onAlloc(void*, size_t, size_t) { ++sAllocations; }
    static void onFree(void* block)
    {
        if (!block)
            return;
        ++sReleases;
        // The list never grows inside the hook: it keeps the first 64.
        if (sReleased.size() < sReleased.capacity())
            sReleased.push_back(block);
    }

    static inline size_t sAllocations = 0;
    static inline size_t sReleases = 0;
    static inline std::vector<const void*> sReleased;
};
