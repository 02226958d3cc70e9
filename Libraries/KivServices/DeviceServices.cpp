/*
 * Backs the small device services with file-level state and platform calls. A share runs through
 * three steps: serviceShare marks the service busy and posts a main queue job, presentShareSheet
 * shows the sheet, and serviceShareFinished tells the listener and makes the service idle. When
 * the sheet can't be posted or presented, abandonShare resets the state instead. gShareMutex
 * guards the share state across these steps and is not held while the listener runs. The other
 * functions forward to the text filter, user defaults, review prompt or log sink.
 */
#include "KivServices/DeviceServices.h"

#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Log/Log.h"
#include "KivGameEntry/Platforms/Linux/AppController.h"
#include "KivServices/MainQueueJob.h"
#include "KivServices/Platforms/Apple/ReviewRequest.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UIKit/ActivityViewController.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Kiv::Services {

namespace {

struct ShareService {
    ShareListener* mpListener = nullptr;
    Kiv::Base::WString mText;
    bool mbBusy = false;
};

// Guards the service pointer and its fields: the frame thread shares, the
// main thread finishes.
std::mutex gShareMutex;
ShareService* gpShareService = nullptr;

// No operation of this system installs one.
TextFilter* gpTextFilter = nullptr;

std::string utf8Of(const Kiv::Base::WString& text)
{
    // Reserves four bytes per unit of length plus one, then trims to the count toUtf8 returns: a
    // length of 3 gets a 13-byte buffer.
    std::string out(size_t(text.length()) * 4 + 1, '\0');
    out.resize(text.toUtf8(out.data(), int32_t(out.size())));
    return out;
}

// A sheet that can never be shown: the service is idle again and the
// listener is not told (it would be told of nothing).
void abandonShare()
{
    std::lock_guard<std::mutex> lock(gShareMutex);
    // The service may have been destroyed between the request and this call.
    if (gpShareService) {
        gpShareService->mbBusy = false;
        gpShareService->mpListener = nullptr;
        gpShareService->mText.clear();
    }
}

// Main queue: the sheet, presented from the root view controller when it
// is still there.
void presentShareSheet(std::vector<Kiv::Platform::ActivityItem> items)
{
    Kiv::GameEntry::AppController* controller = Kiv::GameEntry::AppController::live();
    // Looked up again because this job runs later than the check in serviceShare, and the
    // controller may have gone in between.
    if (!controller) {
        KIV_LOG(Kiv::Base::kLogWarning, "services: the root view controller went before the share sheet came");
        abandonShare();
        return;
    }
    auto sheet = std::make_shared<Kiv::Platform::UIActivityViewController>(std::move(items));
    if (Kiv::Platform::UIPopoverPresentationController* popover = sheet->popoverPresentationController()) {
        popover->mpSourceView = controller->getGameView();
        popover->mSourceRect = Kiv::Platform::CGRect{};
        popover->mbSourceRectSet = true;
    }
    // The completion's flag is ignored, so a cancelled share ends the same way as a completed one.
    sheet->setCompletionWithItemsHandler([](bool) { serviceShareFinished(); });
    Kiv::Platform::UIActivityViewController::present(sheet, controller, true);
}

Kiv::Base::LogSink gRememberedSink = nullptr;
bool gbLogHookInstalled = false;

void forwardLog(Kiv::Base::LogLevel level, const char* sourceFile, int line, const char* text)
{
    if (gRememberedSink)
        gRememberedSink(level, sourceFile, line, text);
}

} // namespace

void createShareService()
{
    std::lock_guard<std::mutex> lock(gShareMutex);
    if (!gpShareService)
        gpShareService = new ShareService();
}

void destroyShareService()
{
    std::lock_guard<std::mutex> lock(gShareMutex);
    // A completion that arrives after this finds a null pointer and returns without calling the
    // listener.
    delete gpShareService;
    gpShareService = nullptr;
}

bool serviceShareAvailable()
{
    std::lock_guard<std::mutex> lock(gShareMutex);
    return gpShareService != nullptr;
}

bool serviceShareInProgress()
{
    std::lock_guard<std::mutex> lock(gShareMutex);
    return gpShareService && gpShareService->mbBusy;
}

void serviceShare(ShareListener* listener, const char* url, const Kiv::Base::WString& text)
{
    std::vector<Kiv::Platform::ActivityItem> items;
    {
        std::lock_guard<std::mutex> lock(gShareMutex);
        if (!gpShareService || gpShareService->mbBusy)
            return;
        // Without a root view controller nothing could be presented, and a
        // busy service would never be idle again.
        if (!Kiv::GameEntry::AppController::live())
            return;
        // Set before the job is posted, so a second request made while the sheet is still pending
        // is turned away by the check above.
        gpShareService->mbBusy = true;
        gpShareService->mText = text;
        gpShareService->mpListener = listener;
        if (url && url[0])
            items.push_back({true, url});
        if (!text.isEmpty())
            items.push_back({false, utf8Of(text)});
    }
    // Posted after the lock is released: abandonShare takes gShareMutex itself, and a std::mutex
    // can't be locked twice by one thread. A failed post must reset the busy flag, or every later
    // share would be refused.
    if (!postMainQueueJob([items = std::move(items)]() mutable { presentShareSheet(std::move(items)); }, "share sheet"))
        abandonShare();
}

void serviceShareFinished()
{
    ShareService* service = nullptr;
    ShareListener* listener = nullptr;
    {
        std::lock_guard<std::mutex> lock(gShareMutex);
        // A completion that comes when the service is already idle or gone stops here.
        if (!gpShareService || !gpShareService->mbBusy)
            return;
        service = gpShareService;
        listener = gpShareService->mpListener;
    }
    // Told outside the lock: the listener may ask the service again (it is
    // still busy while it is told).
    if (listener)
        listener->onShareFinished();
    std::lock_guard<std::mutex> lock(gShareMutex);
    // The listener may have destroyed the service during its call, so the remembered pointer is
    // only compared, and the fields are reached through the current one.
    if (gpShareService == service) {
        gpShareService->mbBusy = false;
        gpShareService->mpListener = nullptr;
        gpShareService->mText.clear();
    }
}

int32_t serviceTextFilterStatus(const char* utf8, uint32_t flags)
{
    return gpTextFilter ? gpTextFilter->status(utf8, flags) : 2;
}

void serviceRequestTextFilter(const char* utf8)
{
    if (gpTextFilter)
        gpTextFilter->request(utf8);
}

uint64_t serviceGetStoredNumber(const char* key, uint64_t fallback)
{
    if (!key || !key[0])
        return fallback;
    Kiv::Platform::NSUserDefaults& defaults = Kiv::Platform::NSUserDefaults::standardUserDefaults();
    defaults.synchronize();
    // Starts as the fallback, which is returned unless the lookup overwrites it.
    uint64_t value = fallback;
    defaults.unsignedLongLongForKey(key, value);
    return value;
}

bool serviceSetStoredNumber(const char* key, uint64_t value)
{
    if (!key || !key[0])
        return false;
    Kiv::Platform::NSUserDefaults& defaults = Kiv::Platform::NSUserDefaults::standardUserDefaults();
    defaults.synchronize();
    defaults.setUnsignedLongLong(key, value);
    return true;
}

bool serviceCanRequestReview() { return Kiv::Base::gDeviceInfo.isOsVersionAtLeast(10, 3, 0); }

bool serviceRequestReview() { return requestSystemReview(); }

int32_t serviceGetFeatureFlag(const char* /*name*/, int32_t fallback) { return fallback; }

void serviceInstallLogHook()
{
    // A second install would remember forwardLog as the previous sink, and the forwarder would
    // then call itself without end.
    if (gbLogHookInstalled)
        return;
    gbLogHookInstalled = true;
    // The old sink must be saved before the forwarder replaces it.
    gRememberedSink = Kiv::Base::getLogSink();
    Kiv::Base::setLogSink(&forwardLog);
}

} // namespace Kiv::Services
