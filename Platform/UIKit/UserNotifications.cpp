#include "Platform/UIKit/UserNotifications.h"

namespace Kiv::Platform {

namespace {
void countCompletion(void* center, int32_t) { ++*static_cast<uint32_t*>(center); }
} // namespace

UNUserNotificationCenter& UNUserNotificationCenter::currentNotificationCenter()
{
    static UNUserNotificationCenter sCenter;
    return sCenter;
}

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
