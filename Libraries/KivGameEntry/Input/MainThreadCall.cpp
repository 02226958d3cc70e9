/*
 * Decides which thread is the main one and gets a job run there before returning. Both functions
 * ask for the platform's queue first and fall back to the engine's main queue, so they agree on
 * the thread.
 */
#include "KivGameEntry/Input/MainThreadCall.h"

#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Threads/Thread.h"
#include "KivGameEntry/Application/MainQueue.h"
#include "KivGameEntry/Application/PlatformMainQueue.h"

namespace Kiv::Input {

bool isMainThread() {
    Kiv::GameEntry::PlatformMainQueue platform;
    if (Kiv::GameEntry::getPlatformMainQueue(platform)) {
        return platform.mpIsMainThread();
    }
    Kiv::Base::DispatchQueue* queue = Kiv::GameEntry::getMainQueue();
    // A queue that no thread owns yet counts like a missing one: the caller is taken as the main
    // thread.
    if (queue == nullptr || !queue->hasOwner()) {
        return true;
    }
    Kiv::Base::Thread current;
    Kiv::Base::Thread::current(&current);
    return Kiv::Base::Thread::equal(queue->owner(), current);
}

bool runOnMainThread(MainThreadJob job, void* argument) {
    Kiv::GameEntry::PlatformMainQueue platform;
    if (Kiv::GameEntry::getPlatformMainQueue(platform)) {
        // Called on the main thread, the platform's queue runs the job at once.
        if (!platform.mpPostSync(job, argument)) {
            KIV_LOG(Kiv::Base::kLogError, "Input: a job for the main thread did not run");
            return false;
        }
        return true;
    }
    // Running the job directly keeps the main thread from queueing a job and then waiting for
    // itself.
    if (isMainThread()) {
        job(argument);
        return true;
    }
    Kiv::Base::DispatchQueue* queue = Kiv::GameEntry::getMainQueue();
    // isMainThread answers true without a queue, so null here means the queue went away in
    // between.
    if (queue == nullptr || !queue->sync(job, argument)) {
        KIV_LOG(Kiv::Base::kLogError, "Input: a job for the main thread did not run");
        return false;
    }
    return true;
}

} // namespace Kiv::Input
