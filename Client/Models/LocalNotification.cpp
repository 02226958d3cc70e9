/*
 * Schedules reminders whose title and body are picked at random. scheduleReminders takes a pair
 * number from the bag gPool through drawPair, turns it into two localisation keys and hands the
 * request to the service. The bag outlives the call, so one scheduling narrows what the next can
 * draw.
 */
#include "Client/Models/LocalNotification.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Math/Random.h"
#include "KivBase/Text/WString.h"
#include "KivServices/Notifications.h"

#include <cstdio>
#include <vector>

namespace Kiv::Solvane::LocalNotification {

namespace {

// The pairs not drawn yet; process-wide, so a scheduling after a suspend
// goes on where the last one stopped.
std::vector<uint32_t> gPool;

// Refills the bag only when it is empty, so five draws from a full bag give every pair once; the
// same pair can still end one round and open the next.
uint32_t drawPair()
{
    if (gPool.empty()) {
        gPool.reserve(kMessagePoolSize);
        for (uint32_t pair = 0; pair < kMessagePoolSize; ++pair)
            gPool.push_back(pair);
    }
    const uint32_t at = uint32_t(Kiv::Base::drawPresentationRandom()) % uint32_t(gPool.size());
    const uint32_t pair = gPool[at];
    gPool.erase(gPool.begin() + at);
    if (gPool.empty())
        gPool.shrink_to_fit();
    return pair;
}

const Kiv::Base::WString& localised(const std::string& key)
{
    return Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a(key.c_str()));
}

} // namespace

void initialize() { Kiv::Services::serviceLocalNotificationsStart(); }

bool isInitialized() { return Kiv::Services::servicePushNotificationsStarted(); }

void clearAll() { Kiv::Services::serviceCancelAllLocalNotifications(); }

std::string titleId(uint32_t pair) { return "LOCAL_NOTIFICATIONS_NOTIFICATION_TITLE_" + std::to_string(pair); }

std::string bodyId(uint32_t pair) { return "LOCAL_NOTIFICATIONS_NOTIFICATION_MESSAGE_" + std::to_string(pair); }

void scheduleReminders(bool kiosk)
{
    if (kiosk)
        return;
    for (size_t index = 0; index < kReminderCount; ++index) {
        char identifier[64];
        // The prefix has 33 characters, so with two digits and the terminator the longest
        // identifier takes 36 of the 64 bytes.
        std::snprintf(identifier, sizeof(identifier), "%s%zu", kIdentifierPrefix, index);
        Kiv::Services::LocalNotificationRequest request(identifier);
        request.mDelay = uint32_t(kReminderDelays[index]);
        // One draw serves both keys, which keeps title and body matched. Starting from an empty
        // bag, 11 reminders fill it three times and leave 4 pairs.
        const uint32_t pair = drawPair();
        request.mTitle = localised(titleId(pair));
        request.mBody = localised(bodyId(pair));
        Kiv::Services::serviceScheduleLocalNotification(request);
    }
}

void resetPool() { gPool.clear(); }

uint32_t poolRemaining() { return uint32_t(gPool.size()); }

} // namespace Kiv::Solvane::LocalNotification
