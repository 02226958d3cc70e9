/*
 * Wraps a job in a heap copy that a main queue can carry as a bare pointer; the copy is freed
 * after it runs, or here when refused.
 */
#include "KivServices/MainQueueJob.h"

#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Log/Log.h"
#include "KivGameEntry/Application/MainQueue.h"
#include "KivGameEntry/Application/PlatformMainQueue.h"

#include <memory>

namespace Kiv::Services {

namespace {

using MainJob = std::function<void()>;

void runMainJob(void* argument)
{
    // Takes ownership before the call, so the job is freed even if it throws.
    std::unique_ptr<MainJob> job(static_cast<MainJob*>(argument));
    (*job)();
}

} // namespace

bool postMainQueueJob(std::function<void()> job, const char* what)
{
    auto* copy = new MainJob(std::move(job));
    Kiv::GameEntry::PlatformMainQueue platform;
    if (Kiv::GameEntry::getPlatformMainQueue(platform)) {
        if (platform.mpPostAsync(&runMainJob, copy))
            return true;
    } else if (Kiv::Base::DispatchQueue* engine = Kiv::GameEntry::getMainQueue()) {
        if (engine->async(&runMainJob, copy))
            return true;
    }
    delete copy;
    // A null name makes the drop silent; the caller then learns of it only from the false result.
    if (what)
        KIV_LOG(Kiv::Base::kLogWarning, "services: no main queue took the %s; it is dropped", what);
    return false;
}

} // namespace Kiv::Services
