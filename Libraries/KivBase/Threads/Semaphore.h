#pragma once
// A counting semaphore starting at 0. Opened as a POSIX named semaphore
// "/s-<pid>-<n>" (n from a process-wide counter, first 1), created exclusively
// with mode 0700 and unlinked at once, so it lives only while open. Where named
// semaphores are unavailable (no /dev/shm) an unnamed one is used instead.
// Must not move while open.
#include <semaphore.h>

#include <cstdint>

namespace Kiv::Base {

class Semaphore {
public:
    Semaphore() = default;
    ~Semaphore() { close(); }
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    bool open();
    void close();
    bool isOpen() const { return mpSemaphore != nullptr; }
    bool isNamed() const { return mbNamed; }
    // The name it was opened under; empty for an unnamed one.
    const char* name() const { return mName; }

    // 0 or an error number; wait and timedWait may answer EINTR, timedWait
    // also ETIMEDOUT.
    int post();
    int wait();
    int timedWait(uint32_t milliseconds);
    // Takes one count when there is one.
    bool tryWait();

    // Test hook: false makes open() behave as on a host without /dev/shm.
    static void setNamedSemaphoresAvailable(bool available);

private:
    sem_t* mpSemaphore = nullptr;
    sem_t mUnnamed{};
    bool mbNamed = false;
    char mName[32] = {};
};

} // namespace Kiv::Base
