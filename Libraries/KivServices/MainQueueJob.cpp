#include "KivServices/MainQueueJob.h"

#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivGameEntry/Application/MainQueue.h"
#include "KivGameEntry/Application/PlatformMainQueue.h"

#include <memory>

namespace Kiv::Services {

namespace {

using MainJob = std::function<void()>;

void runMainJob(void* argument)
{
    std::unique_ptr<MainJob> job(static_cast<MainJob*>(argument));
    (*job)();
}

} // namespace

bool postMainQueueJob(std::function<void()> job)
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
    return false;
}

} // namespace Kiv::Services
