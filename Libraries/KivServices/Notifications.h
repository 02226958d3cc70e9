#pragma once
// Local and push notifications through the system's user-notification
// centre: the game's reminders scheduled and cancelled, the player asked for
// permission, the permission state reported, the notification settings page
// opened and the application registered for remote notifications. No object
// of its own: one process-wide observers-installed flag and the three
// observers of the application delegate's notification posts. The functions
// may be called from any thread; the permission callbacks always run on the
// main queue.
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"

#include <cstdint>
#include <functional>

namespace Kiv::Services {

// One reminder to schedule.
struct LocalNotificationRequest {
    // Null is read as empty; texts empty, delay and flags 0.
    explicit LocalNotificationRequest(const char* identifier);

    Kiv::Base::String mIdentifier; // UTF-8; empty: a fresh UUID is taken
    Kiv::Base::WString mBody;
    Kiv::Base::WString mTitle;
    uint32_t mDelay = 0;      // whole seconds from the moment of scheduling
    uint8_t mPlaySound = 0;   // non-zero: the system's default sound
    uint8_t mRepeats = 0;     // non-zero: a repeating trigger
};

// A permission callback, passed by value: its captured data and what is
// invoked with the address of the value, a byte (uint8_t) for a permission
// answer and an i32 for a permission state. Empty: nothing is invoked.
struct NotificationCallback {
    std::function<void(const void* value)> mInvoke;

    bool isEmpty() const { return !mInvoke; }
};

// Permission states reported to the game.
constexpr int32_t kNotificationPermissionOther = 0; // provisional, ephemeral
constexpr int32_t kNotificationPermissionNotDetermined = 1;
constexpr int32_t kNotificationPermissionAuthorized = 2;
constexpr int32_t kNotificationPermissionDenied = 3;

// Installs the observers once: asks the settings first and, on the centre's
// answer thread, asks for permission again (empty callback) when the player
// has already answered, so the application registers for remote
// notifications at every start. Later calls do nothing.
void servicePushNotificationsStart();
bool servicePushNotificationsStarted();
// Installs the observers when they are not installed.
void serviceLocalNotificationsStart();
// Schedules the request while the observers are installed; otherwise the
// request is dropped without a message. A refused request is logged.
void serviceScheduleLocalNotification(const LocalNotificationRequest& request);
// Removes every pending and delivered notification and sets the badge to 0,
// installed or not.
void serviceCancelAllLocalNotifications();
// Empties the categories, asks for badge, sound and alert, and, without
// waiting for the answer, registers for remote notifications. The callback
// gets the granted flag on the main queue; an error is logged after it.
void serviceRequestNotificationPermission(NotificationCallback callback);
// Reports the permission state on the main queue; an empty callback asks
// nothing.
void serviceQueryNotificationPermission(NotificationCallback callback);
// The notification settings page from system version 15.4, the
// application's settings page before.
void serviceOpenNotificationSettings();
// Removes the observers and clears the flag (the services stop).
void servicePushNotificationsStop();

} // namespace Kiv::Services
