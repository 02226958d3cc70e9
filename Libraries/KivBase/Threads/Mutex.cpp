/*
 * Builds the mutex through a short-lived attribute object that selects its type, then forwards
 * destroy, lock and unlock straight to pthreads.
 */
#include "KivBase/Threads/Mutex.h"

namespace Kiv::Base {

int Mutex::init(bool recursive)
{
    pthread_mutexattr_t attributes;
    int result = pthread_mutexattr_init(&attributes);
    if (result != 0)
        return result;
    result = pthread_mutexattr_settype(&attributes, recursive ? PTHREAD_MUTEX_RECURSIVE : PTHREAD_MUTEX_DEFAULT);
    if (result == 0)
        result = pthread_mutex_init(&mMutex, &attributes);
    // Runs on failure too; a mutex already made from the attributes is unaffected.
    pthread_mutexattr_destroy(&attributes);
    return result;
}

int Mutex::destroy() { return pthread_mutex_destroy(&mMutex); }
int Mutex::lock() { return pthread_mutex_lock(&mMutex); }
int Mutex::unlock() { return pthread_mutex_unlock(&mMutex); }

} // namespace Kiv::Base
