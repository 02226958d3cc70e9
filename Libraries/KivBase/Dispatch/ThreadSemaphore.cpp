#include "KivBase/Dispatch/ThreadSemaphore.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Threads/Semaphore.h"

namespace Kiv::Base {

namespace {

struct Holder {
    Semaphore* mpSemaphore = nullptr;
    ~Holder() { delete mpSemaphore; }
};

thread_local Holder tHolder;

} // namespace

Semaphore* ThreadSemaphore::current()
{
    if (!tHolder.mpSemaphore) {
        auto* semaphore = new Semaphore;
        if (!semaphore->open()) {
            KIV_LOG(kLogError, "Dispatch: no semaphore for this thread");
            delete semaphore;
            return nullptr;
        }
        tHolder.mpSemaphore = semaphore;
    }
    return tHolder.mpSemaphore;
}

} // namespace Kiv::Base
