/*
 * Hands out and takes back particle indices through a stack, guarded by a spin lock, whose height
 * is mFreeCount.
 */
#include "KivParticles/ParticleStore.h"

#include <thread>

namespace Kiv::Particles {

void ParticleStore::resetFreeList()
{
    for (uint32_t k = 0; k < kCapacity; ++k)
        mFreeStack[k] = uint16_t(kCapacity - 1 - k);
    mFreeCount = int32_t(kCapacity);
    mLock.store(0, std::memory_order_release);
}

void ParticleStore::lock()
{
    int32_t expected = 0;
    while (!mLock.compare_exchange_weak(expected, 100, std::memory_order_acquire)) {
        // A failed exchange writes the value it saw, 100, into expected; left there, the next try
        // would match a held lock and take it.
        expected = 0;
        std::this_thread::yield();
    }
}

uint32_t ParticleStore::take(uint16_t* out, uint32_t count)
{
    lock();
    // With 5 indices free, a request for 8 takes 5.
    const uint32_t taken = count < uint32_t(mFreeCount) ? count : uint32_t(mFreeCount);
    for (uint32_t i = 0; i < taken; ++i)
        out[i] = mFreeStack[--mFreeCount];
    unlock();
    return taken;
}

void ParticleStore::give(const uint16_t* indices, uint32_t count)
{
    lock();
    for (uint32_t i = 0; i < count && mFreeCount < int32_t(kCapacity); ++i)
        mFreeStack[mFreeCount++] = indices[i];
    unlock();
}

} // namespace Kiv::Particles
