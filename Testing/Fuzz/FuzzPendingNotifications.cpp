// The notification centre's file in the device root: the bytes as the file,
// then a request added, the clock advanced and everything cancelled; what
// the centre writes back must read again.
#include "FuzzSupport.h"

#include "Platform/Foundation/HostProfile.h"
#include "Platform/UIKit/UserNotifications.h"
#include "Testing/TempDir.h"

#include <fstream>
#include <memory>
#include <vector>

namespace {

// Made once in LLVMFuzzerInitialize and kept for the whole run, because the device root set there
// points at its path.
std::unique_ptr<Kiv::Testing::TempDir> gRoot;

// Parses the store file afresh from disk instead of asking the centre, so it tests what was
// written. A file that can't be opened reads as empty text.
bool readsBack()
{
    std::ifstream in(Kiv::Platform::UNUserNotificationCenter::storePath(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Kiv::Platform::UNNotificationRequest> pending;
    std::vector<Kiv::Platform::UNNotification> delivered;
    return Kiv::Platform::readPendingNotifications(text, pending, delivered);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    gRoot = std::make_unique<Kiv::Testing::TempDir>();
    Kiv::Platform::HostProfile::current().setDeviceRoot(gRoot->path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Kiv::Platform::UNUserNotificationCenter& centre =
        Kiv::Platform::UNUserNotificationCenter::currentNotificationCenter();
    // The same centre serves one input after another, so it is reset before the new file is put in
    // place and reloaded.
    centre.reset();
    if (!gRoot->write("notifications.json", Kiv::Fuzz::asString(data, size)))
        return 0;
    // No result is checked here: whatever the bytes held, the steps below must still leave a
    // readable file.
    centre.reload();

    Kiv::Platform::UNNotificationRequest request;
    request.mIdentifier = "fuzz";
    request.mContent.mBadge = 1;
    request.mTrigger.mTimeInterval = 60.0;
    request.mTrigger.mbRepeats = true;
    centre.addNotificationRequest(request, {});
    if (!readsBack())
        __builtin_trap();
    // 3600 seconds span sixty of the request's 60-second intervals, so the repeating trigger is
    // passed many times in one step.
    centre.advanceClock(3600.0);
    if (!readsBack())
        __builtin_trap();
    centre.removeAllPendingNotificationRequests();
    centre.removeAllDeliveredNotifications();
    if (!readsBack() || !centre.pendingNotificationRequests().empty())
        __builtin_trap();
    centre.waitForAnswers();
    return 0;
}
