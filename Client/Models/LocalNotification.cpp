#include "Client/Models/LocalNotification.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Math/Random.h"
#include "KivBase/Text/WString.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UserNotifications.h"

#include <vector>

namespace Kiv::Solvane::LocalNotification {

namespace {

bool gbInitialized = false;
// The message pairs not drawn yet.
std::vector<uint32_t> gPool;

uint32_t drawPair()
{
    if (gPool.empty()) {
        for (uint32_t pair = 0; pair < kMessagePoolSize; ++pair)
            gPool.push_back(pair);
    }
    const uint32_t at = uint32_t(Kiv::Base::drawPresentationRandom()) % uint32_t(gPool.size());
    const uint32_t pair = gPool[at];
    gPool.erase(gPool.begin() + at);
    return pair;
}

std::string localised(const std::string& id)
{
    const Kiv::Base::WString& text = Kiv::Base::getLocalizedText(Kiv::Base::hashFnv1a(id.c_str()));
    if (text.isEmpty())
        return id;
    std::string out(size_t(text.length()) * 4 + 1, '\0');
    out.resize(text.toUtf8(out.data(), int32_t(out.size())));
    return out;
}

} // namespace

void initialize()
{
    if (gbInitialized)
        return;
    gbInitialized = true;
    Kiv::Platform::UNUserNotificationCenter::currentNotificationCenter().requestAuthorization();
}

bool isInitialized() { return gbInitialized; }

void clearAll()
{
    Kiv::Platform::UNUserNotificationCenter& centre = Kiv::Platform::UNUserNotificationCenter::currentNotificationCenter();
    centre.removeAllPendingNotificationRequests();
    centre.removeAllDeliveredNotifications();
    Kiv::Platform::UIApplication::sharedApplication().setApplicationIconBadgeNumber(0);
}

std::string titleId(uint32_t pair) { return "notification_return_title_" + std::to_string(pair); }

std::string bodyId(uint32_t pair) { return "notification_return_body_" + std::to_string(pair); }

void scheduleReminders(bool kiosk)
{
    if (kiosk)
        return;
    Kiv::Platform::UNUserNotificationCenter& centre = Kiv::Platform::UNUserNotificationCenter::currentNotificationCenter();
    for (uint32_t index = 0; index < kReminderCount; ++index) {
        const uint32_t pair = drawPair();
        Kiv::Platform::UNNotificationRequest request;
        request.mIdentifier = kIdentifierPrefix + std::to_string(index);
        request.mTitle = localised(titleId(pair));
        request.mBody = localised(bodyId(pair));
        request.mDelaySeconds = double(kReminderDays[index]) * kSecondsPerDay;
        centre.addNotificationRequest(request);
    }
}

void resetPool() { gPool.clear(); }

uint32_t poolRemaining() { return uint32_t(gPool.size()); }

} // namespace Kiv::Solvane::LocalNotification
