#pragma once
// A reader/writer lock in one 32-bit word: bit 31 is set while a writer holds
// it, bits 0-30 count the readers inside. Both sides spin on compare-and-swap;
// no thread ever sleeps or queues, so hold it only for a few table operations.
#include <atomic>
#include <cstdint>

namespace Kiv::VFS {

class LockWord {
public:
    static constexpr uint32_t kWriterBit = 0x80000000u;

    void lockRead();
    void unlockRead();
    void lockWrite();
    void unlockWrite();

    // The raw word, for checks.
    uint32_t value() const { return mWord.load(std::memory_order_relaxed); }

private:
    std::atomic<uint32_t> mWord{0};
};

class ReadLock {
public:
    explicit ReadLock(LockWord& lock) : mLock(lock) { mLock.lockRead(); }
    ~ReadLock() { mLock.unlockRead(); }
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;

private:
    LockWord& mLock;
};

class WriteLock {
public:
    explicit WriteLock(LockWord& lock) : mLock(lock) { mLock.lockWrite(); }
    ~WriteLock() { mLock.unlockWrite(); }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    LockWord& mLock;
};

} // namespace Kiv::VFS
