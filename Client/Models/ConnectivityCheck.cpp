/*
 * Probes a web page and publishes whether it answered. A check drops the pending probe, then
 * either answers at once (kiosk mode, or a request that cannot be sent) or keeps the new request
 * until its result arrives. These endings share one step, which stores the answer before
 * publishing it, so a listener that asks for the last answer sees the new one.
 */
#include "Client/Models/ConnectivityCheck.h"

#include "Client/App/ClientEventKeys.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/App/StartupSettings.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Log/Log.h"

namespace Kiv::Solvane {

namespace {

ConnectivityCheck* gpCheck = nullptr;

} // namespace

void ConnectivityCheck::create()
{
    if (gpCheck)
        return;
    // Stored first because check works through the global pointer and would return without a probe
    // while it is null.
    gpCheck = new ConnectivityCheck();
    check();
}

void ConnectivityCheck::destroy()
{
    delete gpCheck;
    gpCheck = nullptr;
}

ConnectivityCheck* ConnectivityCheck::get() { return gpCheck; }

bool ConnectivityCheck::isReachable() { return gpCheck && gpCheck->mbReachable; }

std::string ConnectivityCheck::pageUrl()
{
    std::string url = StartupSettings::value("Connectivity", "url");
    return url.empty() ? std::string(kDefaultPageUrl) : url;
}

void ConnectivityCheck::check()
{
    ConnectivityCheck* self = gpCheck;
    if (!self)
        return;
    // Dropping the pending probe withdraws its id: its answer never comes.
    self->mpProbe.reset();
    if (ClientSettings::isKioskMode()) {
        self->answer(false);
        return;
    }
    auto probe = std::make_unique<Kiv::Platform::SimpleHttpRequest>();
    probe->setUrl(pageUrl().c_str());
    probe->setLimits(kTimeLimitSeconds, kConnectTimeLimitSeconds);
    if (!probe->send(Kiv::Platform::PlatformDelegate::forResult(&onProbeDone))) {
        // No client to ask (or no page): unreachable now rather than never
        // an answer.
        self->answer(false);
        return;
    }
    self->mpProbe = std::move(probe);
}

void ConnectivityCheck::onProbeDone(Kiv::Platform::SimpleHttpResult& result)
{
    ConnectivityCheck* self = gpCheck;
    if (!self || !self->mpProbe || self->mpProbe->id() != result.mId)
        return;
    // Cleared before the event goes out: a listener may call check again, and a later reset would
    // drop the probe it just started.
    self->mpProbe.reset();
    // Another status, such as 204 or 302, counts as unreachable.
    self->answer(result.mCode == 200);
}

void ConnectivityCheck::answer(bool reachable)
{
    mbReachable = reachable;
    KIV_LOG(Kiv::Base::kLogInfo, "ConnectivityCheck: reachable %d", reachable ? 1 : 0);
    Kiv::Base::gClientEventBus.publish(kEventConnectivityUpdated, reachable);
}

} // namespace Kiv::Solvane
