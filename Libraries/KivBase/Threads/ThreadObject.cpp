/*
 * Runs a subclass's run() on an owned thread: start hands this object to threadMain, which names
 * the thread and calls run(), and join makes the object startable again.
 */
#include "KivBase/Threads/ThreadObject.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Strings/BoundedCopy.h"

#include <cerrno>

namespace Kiv::Base {

ThreadObject::~ThreadObject() { join(); }

int ThreadObject::start(const char* name)
{
    if (mbStarted) {
        KIV_LOG(kLogError, "Thread object \"%s\" is already running", mName);
        return EBUSY;
    }
    strCopy(mName, sizeof(mName), name ? name : "");
    // Set before creation and taken back on failure, so a failed start can be retried and join
    // skips it.
    mbStarted = true;
    int result = Thread::create(&mThread, threadMain, this, kThreadClassDefault, 0);
    if (result != 0)
        mbStarted = false;
    return result;
}

void ThreadObject::join()
{
    if (!mbStarted)
        return;
    Thread::join(mThread);
    mbStarted = false;
}

void* ThreadObject::threadMain(void* object)
{
    auto* self = static_cast<ThreadObject*>(object);
    setCurrentThreadName(self->mName);
    self->run();
    return nullptr;
}

} // namespace Kiv::Base
