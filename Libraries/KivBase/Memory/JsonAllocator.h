#pragma once
// RapidJSON's memory through the engine's allocator: the base allocator of
// every JSON document the engine and the game parse or write.
#include "KivBase/Memory/Memory.h"

#include <cstddef>
#include <cstring>

namespace Kiv::Base {

class JsonAllocator {
public:
    static const bool kNeedFree = true;

    void* Malloc(size_t size) { return size ? memAlloc(size) : nullptr; }
    void* Realloc(void* original, size_t originalSize, size_t newSize)
    {
        if (newSize == 0) {
            memFree(original);
            return nullptr;
        }
        void* grown = memAlloc(newSize);
        if (grown && original)
            std::memcpy(grown, original, originalSize < newSize ? originalSize : newSize);
        if (grown)
            memFree(original);
        return grown;
    }
    static void Free(void* block) { memFree(block); }
};

} // namespace Kiv::Base
