#pragma once
// A spin lock over one 32-bit word: 0 free, 100 held. Taken by swapping 0
// for 100 in a loop, released by storing 0. For the renderer's short
// per-frame critical sections (arena allocations, the result cache).
#include <atomic>
#include <cstdint>
#include <thread>

namespace Kiv::Rasterizer {

class SpinLock {
public:
    static constexpr uint32_t kFree = 0;
    static constexpr uint32_t kHeld = 100;

    void lock()
    {
        uint32_t expected = kFree;
        while (!mWord.compare_exchange_weak(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed)) {
            expected = kFree;
            std::this_thread::yield();
        }
    }
    void unlock() { mWord.store(kFree, std::memory_order_release); }
    uint32_t value() const { return mWord.load(std::memory_order_relaxed); }

private:
    std::atomic<uint32_t> mWord{kFree};
};

// Holds a spin lock for a scope.
class SpinLockScope {
public:
    explicit SpinLockScope(SpinLock& lock) : mLock(lock) { mLock.lock(); }
    ~SpinLockScope() { mLock.unlock(); }
    SpinLockScope(const SpinLockScope&) = delete;
    SpinLockScope& operator=(const SpinLockScope&) = delete;

private:
    SpinLock& mLock;
};

} // namespace Kiv::Rasterizer
