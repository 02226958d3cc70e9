/*
 * Starts and joins POSIX threads while keeping the thread table in step: create enters a thread
 * once pthread_create has succeeded, join removes it once pthread_join has, and
 * setCurrentThreadName writes the caller's own entry. The creator and the new thread may reach the
 * table in either order, and the table merges both into one entry. When creation or joining fails,
 * the error is logged and returned and the table is not touched.
 */
#include "KivBase/Threads/Thread.h"

#include "KivBase/Log/Log.h"
#include "KivBase/Strings/BoundedCopy.h"
#include "KivBase/Threads/ThreadTable.h"

#include <cstring>

namespace Kiv::Base {

int32_t threadPriorityForClass(int32_t priorityClass)
{
    switch (priorityClass) {
    case kThreadClassBackground: return 15;
    case kThreadClassLow: return 22;
    case kThreadClassDefault: return kThreadPriorityUnchanged;
    case kThreadClassHigh: return 40;
    case kThreadClassFrame: return 47;
    default: return 0;
    }
}

int Thread::create(Thread* out, ThreadEntry entry, void* argument, int32_t priorityClass, size_t stackSize)
{
    pthread_attr_t attributes;
    int result = pthread_attr_init(&attributes);
    if (result != 0) {
        KIV_LOG(kLogError, "Thread: attribute set-up failed (%s)", strerror(result));
        return result;
    }
    if (stackSize != 0) {
        result = pthread_attr_setstacksize(&attributes, stackSize);
        if (result != 0) {
            KIV_LOG(kLogError, "Thread: stack size %zu refused (%s)", stackSize, strerror(result));
            pthread_attr_destroy(&attributes);
            return result;
        }
    }
    result = pthread_create(&out->mHandle, &attributes, entry, argument);
    // pthread_create has finished with the attributes when it returns, so they are released before
    // the result is looked at, on success and failure alike.
    pthread_attr_destroy(&attributes);
    if (result != 0) {
        KIV_LOG(kLogError, "Thread: creation failed (%s)", strerror(result));
        return result;
    }
    threadTableAdd(*out, priorityClass, threadPriorityForClass(priorityClass));
    return 0;
}

int Thread::join(const Thread& thread)
{
    Thread copy = thread;
    int result = pthread_join(copy.mHandle, nullptr);
    if (result != 0) {
        KIV_LOG(kLogError, "Thread: join failed (%s)", strerror(result));
        return result;
    }
    threadTableRemove(copy);
    return 0;
}

void Thread::current(Thread* out) { out->mHandle = pthread_self(); }

bool Thread::equal(const Thread& a, const Thread& b) { return pthread_equal(a.mHandle, b.mHandle) != 0; }

void setCurrentThreadName(const char* name)
{
    // Linux refuses a thread name longer than 16 bytes with its terminator, so the name is cut
    // first; the table receives the same cut text.
    char shortName[16];
    strCopy(shortName, sizeof(shortName), name ? name : "");
    pthread_setname_np(pthread_self(), shortName);
    Thread self;
    Thread::current(&self);
    threadTableSetName(self, shortName);
}

} // namespace Kiv::Base
