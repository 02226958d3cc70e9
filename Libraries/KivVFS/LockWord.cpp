#include "KivVFS/LockWord.h"

namespace Kiv::VFS {

namespace {

inline void spinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

} // namespace

void LockWord::lockRead()
{
    for (;;) {
        // Expect the word without the writer bit: the swap fails while a
        // writer is inside, and also when another reader got in first.
        uint32_t expected = mWord.load(std::memory_order_relaxed) & ~kWriterBit;
        if (mWord.compare_exchange_weak(expected, expected + 1, std::memory_order_acquire,
                                        std::memory_order_relaxed))
            return;
        spinPause();
    }
}

void LockWord::unlockRead()
{
    mWord.fetch_sub(1, std::memory_order_release);
}

void LockWord::lockWrite()
{
    for (;;) {
        uint32_t expected = 0;
        if (mWord.compare_exchange_weak(expected, kWriterBit, std::memory_order_acquire,
                                        std::memory_order_relaxed))
            return;
        spinPause();
    }
}

void LockWord::unlockWrite()
{
    mWord.store(0, std::memory_order_release);
}

} // namespace Kiv::VFS
