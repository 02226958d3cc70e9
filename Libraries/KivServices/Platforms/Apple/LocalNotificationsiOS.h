#pragma once
// The local reminders on the user-notification centre: what a request of the
// game becomes there.
#include "KivServices/Notifications.h"
#include "Platform/UIKit/UserNotifications.h"

namespace Kiv::Services {

// Content with the texts in UTF-8 and badge 1, the default sound when asked
// for; a time-interval trigger of the delay; the identifier, or a fresh
// UUID's text when it is empty.
Kiv::Platform::UNNotificationRequest makeNotificationRequest(const LocalNotificationRequest& request);

} // namespace Kiv::Services
