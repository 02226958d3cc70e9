/*
 * Turns the game's reminders into requests for the system's notification centre and clears them
 * again. Scheduling depends on the started flag shared with the push service, so one of the start
 * functions has to run first; cancelling does not look at it.
 */
#include "KivServices/Platforms/Apple/LocalNotificationsiOS.h"

#include "KivBase/Log/Log.h"
#include "Platform/Foundation/NSUUID.h"
#include "Platform/UIKit/UIApplication.h"

#include <string>

namespace Kiv::Services {

namespace {

std::string utf8(const Kiv::Base::WString& text)
{
    // Four bytes is the longest UTF-8 form of a character, and one byte is spare: 3 characters
    // reserve 13 bytes. The resize then cuts the buffer to the length written.
    std::string out(size_t(text.length()) * 4 + 1, '\0');
    out.resize(text.toUtf8(out.data(), int32_t(out.size())));
    return out;
}

} // namespace

Kiv::Platform::UNNotificationRequest makeNotificationRequest(const LocalNotificationRequest& request)
{
    Kiv::Platform::UNNotificationRequest out;
    out.mContent.mTitle = utf8(request.mTitle);
    out.mContent.mBody = utf8(request.mBody);
    // The badge is a fixed 1, not a count, so several delivered reminders still show 1 until
    // cancelling sets it to 0.
    out.mContent.mBadge = 1;
    out.mContent.mbDefaultSound = request.mPlaySound != 0;
    out.mTrigger.mTimeInterval = double(request.mDelay);
    out.mTrigger.mbRepeats = request.mRepeats != 0;
    // The centre replaces a pending request that has the same identifier, so unnamed reminders
    // need distinct ones to coexist.
    out.mIdentifier = request.mIdentifier.empty() ? Kiv::Platform::NSUUID::uuidString() : request.mIdentifier;
    return out;
}

void serviceLocalNotificationsStart()
{
    if (!servicePushNotificationsStarted())
        servicePushNotificationsStart();
}

void serviceScheduleLocalNotification(const LocalNotificationRequest& request)
{
    if (!servicePushNotificationsStarted())
        return;
    Kiv::Platform::UNUserNotificationCenter::currentNotificationCenter().addNotificationRequest(
        makeNotificationRequest(request), [](const std::string& error) {
            if (!error.empty())
                KIV_LOG(Kiv::Base::kLogNotice, "Unable to add notification request. Error: %s", error.c_str());
        });
}

void serviceCancelAllLocalNotifications()
{
    Kiv::Platform::UNUserNotificationCenter& centre =
        Kiv::Platform::UNUserNotificationCenter::currentNotificationCenter();
    centre.removeAllPendingNotificationRequests();
    centre.removeAllDeliveredNotifications();
    Kiv::Platform::UIApplication::sharedApplication().setApplicationIconBadgeNumber(0);
}

} // namespace Kiv::Services
