#include "KivBase/Threads/Semaphore.h"

#include "KivBase/Log/Log.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace Kiv::Base {

namespace {

std::atomic<int> gNameCounter{0};
std::atomic<bool> gNamedAvailable{true};
// The C library keeps its open named semaphores in one tree behind a lock of
// its own, which the thread checker cannot see; opening and closing under
// this lock too orders the tree's changes where the checker sees them.
std::mutex gNamedLock;

// A name already taken (by another process of the same id, or someone's
// squatting file) is skipped rather than shared.
constexpr int kNameAttempts = 16;

} // namespace

void Semaphore::setNamedSemaphoresAvailable(bool available) { gNamedAvailable.store(available); }

bool Semaphore::open()
{
    if (mpSemaphore)
        return true;
    if (gNamedAvailable.load()) {
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            int number = gNameCounter.fetch_add(1) + 1;
            snprintf(mName, sizeof(mName), "/s-%d-%d", static_cast<int>(getpid()), number);
            std::lock_guard lock(gNamedLock);
            sem_t* semaphore = sem_open(mName, O_CREAT | O_EXCL, 0700, 0);
            const int error = errno;
            if (semaphore != SEM_FAILED) {
                sem_unlink(mName);
                mpSemaphore = semaphore;
                mbNamed = true;
                return true;
            }
            if (error != EEXIST)
                break;
        }
    }
    mName[0] = '\0';
    if (sem_init(&mUnnamed, 0, 0) != 0) {
        KIV_LOG(kLogError, "Semaphore: creation failed (%s)", strerror(errno));
        return false;
    }
    mpSemaphore = &mUnnamed;
    mbNamed = false;
    return true;
}

void Semaphore::close()
{
    if (!mpSemaphore)
        return;
    if (mbNamed) {
        std::lock_guard lock(gNamedLock);
        sem_close(mpSemaphore);
    } else {
        sem_destroy(mpSemaphore);
    }
    mpSemaphore = nullptr;
    mbNamed = false;
    mName[0] = '\0';
}

int Semaphore::post() { return sem_post(mpSemaphore) == 0 ? 0 : errno; }

int Semaphore::wait() { return sem_wait(mpSemaphore) == 0 ? 0 : errno; }

int Semaphore::timedWait(uint32_t milliseconds)
{
    // sem_timedwait measures against the real-time clock.
    timespec deadline;
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += milliseconds / 1000;
    deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    return sem_timedwait(mpSemaphore, &deadline) == 0 ? 0 : errno;
}

bool Semaphore::tryWait()
{
    while (sem_trywait(mpSemaphore) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

} // namespace Kiv::Base
