#pragma once
// A POSIX mutex, recursive on request. Results of the POSIX calls are passed
// through (0 on success, an error number otherwise).
#include <pthread.h>

namespace Kiv::Base {

class Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // Must run before any other operation; a mutex made without the flag must
    // not be locked twice by the same thread.
    int init(bool recursive = false);
    int destroy();
    int lock();
    int unlock();

private:
    pthread_mutex_t mMutex = PTHREAD_MUTEX_INITIALIZER;
};

// Holds a mutex for the rest of the scope.
class ScopedLock {
public:
    explicit ScopedLock(Mutex& mutex) : mMutex(mutex) { mMutex.lock(); }
    ~ScopedLock() { mMutex.unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    Mutex& mMutex;
};

} // namespace Kiv::Base
