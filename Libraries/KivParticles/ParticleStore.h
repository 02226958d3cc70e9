#pragma once
// The particles of every emitter: 8,192 particles as one array per
// attribute, indexed by a 16-bit particle index, and the stack of the
// indices no emitter owns. Attributes are never cleared; a particle's spawn
// writes them.
#include <atomic>
#include <cstdint>

namespace Kiv::Particles {

struct ParticleStore {
    static constexpr uint32_t kCapacity = 8192;
    // Flag bit 0: the position is not integrated.
    static constexpr uint8_t kFrozen = 1;

    ParticleStore() { resetFreeList(); }
    ParticleStore(const ParticleStore&) = delete;
    ParticleStore& operator=(const ParticleStore&) = delete;

    // Every index free again: count 8,192, entry k = 8,191 - k, so the first
    // particles taken are 0, 1, 2 and so on. The lock is left open.
    void resetFreeList();
    // Takes up to `count` indices from the top of the stack into `out` (the
    // first taken first) and answers how many; under the stack lock.
    uint32_t take(uint16_t* out, uint32_t count);
    // Pushes the indices back in the order given; under the stack lock.
    void give(const uint16_t* indices, uint32_t count);
    int32_t freeCount() const { return mFreeCount; }

    void lock();
    void unlock() { mLock.store(0, std::memory_order_release); }

    float mPosition[kCapacity][3];
    float mVelocity[kCapacity][3];
    float mSize[kCapacity][2];
    float mRotation[kCapacity];
    float mBirthTime[kCapacity];
    float mLifetime[kCapacity];
    float mColour[kCapacity][4];
    float mSeed[kCapacity];
    float mRenderPosition[kCapacity][3];
    float mRenderSize[kCapacity][2];
    uint8_t mFlags[kCapacity];
    uint16_t mFreeStack[kCapacity];
    int32_t mFreeCount = 0;
    std::atomic<int32_t> mLock{0};
};

} // namespace Kiv::Particles
