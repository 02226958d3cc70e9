/*
 * Owns one heap block and hands out pieces of it by advancing a position. Pieces have no separate
 * release: rewinding the position or releasing the block ends their use.
 */
#include "KivBase/World/WorldBlock.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"

#include <cstring>

namespace Kiv::Gameplay {

bool WorldBlock::allocate(uint32_t bytes)
{
    release();
    // A size of 0 succeeds with no memory, and carve then answers null.
    if (bytes == 0)
        return true;
    mpBase = static_cast<uint8_t*>(Kiv::Base::memAllocArray(bytes));
    if (!mpBase) {
        KIV_LOG(Kiv::Base::kLogError, "World: no memory for a world block of %u bytes", bytes);
        return false;
    }
    mCapacity = bytes;
    return true;
}

void WorldBlock::release()
{
    if (mpBase)
        Kiv::Base::memFreeArray(mpBase);
    mpBase = nullptr;
    mUsed = 0;
    mCapacity = 0;
}

void* WorldBlock::carve(uint64_t bytes, uint32_t alignment)
{
    if (!mpBase)
        return nullptr;
    const uint64_t mask = alignment > 1 ? uint64_t(alignment) - 1 : 0;
    // The address is aligned, not the offset: with the base at 0x1008, 4 bytes used and alignment
    // 16, start is 0x1010 and offset 8.
    const uint64_t start = (reinterpret_cast<uintptr_t>(mpBase) + mUsed + mask) & ~mask;
    const uint64_t offset = start - reinterpret_cast<uintptr_t>(mpBase);
    if (offset > mCapacity || bytes > mCapacity - offset)
        return nullptr;
    // The test above bounds the sum by the 32-bit capacity, so the cast loses nothing.
    mUsed = uint32_t(offset + bytes);
    return mpBase + offset;
}

void* WorldBlock::carveZeroed(uint64_t bytes, uint32_t alignment)
{
    void* region = carve(bytes, alignment);
    if (region && bytes)
        std::memset(region, 0, bytes);
    return region;
}

} // namespace Kiv::Gameplay
