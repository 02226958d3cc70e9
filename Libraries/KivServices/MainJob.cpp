/*
 * Moves a job to the heap so that it outlives the caller, and passes it to one main queue as a
 * plain function and pointer.
 */
#include "KivServices/MainJob.h"

#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Log/Log.h"
#include "KivGameEntry/Application/MainQueue.h"
#include "KivGameEntry/Application/PlatformMainQueue.h"

#include <memory>

namespace Kiv::Services {

namespace {

using Job = std::function<void()>;

void runJob(void* argument)
{
    std::unique_ptr<Job> job(static_cast<Job*>(argument));
    (*job)();
}

} // namespace

bool postMainJob(std::function<void()> job, const char* what)
{
    auto* copy = new Job(std::move(job));
    Kiv::GameEntry::PlatformMainQueue platform;
    // The engine's queue is tried only when there is no platform queue, not when that one refuses
    // the job.
    if (Kiv::GameEntry::getPlatformMainQueue(platform)) {
        if (platform.mpPostAsync(&runJob, copy))
            return true;
    } else if (Kiv::Base::DispatchQueue* engine = Kiv::GameEntry::getMainQueue()) {
        if (engine->async(&runJob, copy))
            return true;
    }
    // Only a refused job gets here; an accepted one is deleted by runJob.
    delete copy;
    KIV_LOG(Kiv::Base::kLogWarning, "services: no main queue took the %s; it is dropped", what);
    return false;
}

} // namespace Kiv::Services
