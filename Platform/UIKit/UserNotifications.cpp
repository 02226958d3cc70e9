#include "Platform/UIKit/UserNotifications.h"

#include "Platform/Foundation/OperationQueue.h"

namespace Kiv::Platform {

namespace {
void countCompletion(void* center, int32_t) { ++*static_cast<uint32_t*>(center); }
} // namespace

UNUserNotificationCenter& UNUserNotificationCenter::currentNotificationCenter()
{
    static UNUserNotificationCenter sCenter;
    return sCenter;
}

UNUserNotificationCenter::UNUserNotificationCenter() = default;

UNUserNotificationCenter::~UNUserNotificationCenter()
{
    if (mpAnswers)
        mpAnswers->stop();
}

bool UNUserNotificationCenter::answer(std::function<void()> job)
{
    if (!mpAnswers)
        mpAnswers = std::make_unique<OperationQueue>("UserNotifs");
    return mpAnswers->addOperation(std::move(job));
}

bool UNUserNotificationCenter::requestAuthorization(AuthorizationHandler handler)
{
    if (!handler)
        return false;
    ++mAuthorizationRequests;
    // Decided here, on the main thread, which alone touches the profile.
    UNAuthorizationStatus& status = DeviceProfile::current().mNotificationPermission;
    if (status == kUNAuthorizationNotDetermined)
        status = kUNAuthorizationAuthorized;
    const bool granted = status != kUNAuthorizationDenied;
    return answer([handler = std::move(handler), granted] { handler(granted); });
}

bool UNUserNotificationCenter::getNotificationSettings(SettingsHandler handler)
{
    if (!handler)
        return false;
    UNNotificationSettings settings;
    settings.mAuthorizationStatus = DeviceProfile::current().mNotificationPermission;
    return answer([handler = std::move(handler), settings] { handler(settings); });
}

void UNUserNotificationCenter::waitForAnswers()
{
    if (mpAnswers)
        mpAnswers->waitUntilAllOperationsAreFinished();
}

bool UNUserNotificationCenter::isAnswerThread() const { return mpAnswers && mpAnswers->isCurrent(); }

bool UNUserNotificationCenter::injectResponse(const UNNotification& notification)
{
    if (!mpDelegate)
        return false;
    CompletionHandler completion{countCompletion, &mCompletions};
    mpDelegate->didReceiveNotificationResponse(notification, completion);
    return true;
}

uint32_t UNUserNotificationCenter::injectPresentation(const UNNotification& notification)
{
    return mpDelegate ? mpDelegate->willPresentNotification(notification) : 0;
}

void UNUserNotificationCenter::reset()
{
    waitForAnswers();
    mpDelegate = nullptr;
    mDelivered.clear();
    mPending.clear();
    mCompletions = 0;
    mAuthorizationRequests = 0;
}

void UNUserNotificationCenter::addNotificationRequest(const UNNotificationRequest& request)
{
    for (UNNotificationRequest& pending : mPending) {
        if (pending.mIdentifier == request.mIdentifier) {
            pending = request;
            return;
        }
    }
    mPending.push_back(request);
}

} // namespace Kiv::Platform
