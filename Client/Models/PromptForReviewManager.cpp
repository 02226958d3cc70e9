/*
 * Answers the attempt event by checking the stored time and count of earlier prompts, then asks
 * the system for a review. gpManager holds the one subscription from create to destroy. The two
 * stored numbers carry the limits from one run to the next.
 */
#include "Client/Models/PromptForReviewManager.h"

#include "Client/App/Settings/ClientSettings.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Time/Clock.h"
#include "KivServices/DeviceServices.h"

namespace Kiv::Solvane::PromptForReviewManager {

namespace {

constexpr uint32_t kAttemptEvent = Kiv::Base::hashFnv1a("gameEvent_AttemptPromptForReview");

struct Manager {};

Manager* gpManager = nullptr;

uint64_t nowSeconds()
{
    const int64_t now = Kiv::Base::timeNow();
    return now > 0 ? uint64_t(now) : 0;
}

void onAttempt(void*) { onAttemptPromptForReview(); }

} // namespace

void create()
{
    if (gpManager)
        return;
    // The object is empty; its address identifies the subscription that destroy removes.
    gpManager = new Manager();
    Kiv::Base::gClientEventBus.subscribe(gpManager, kAttemptEvent, &onAttempt, 0, "PromptForReviewManager",
                                         "gameEvent_AttemptPromptForReview");
}

void destroy()
{
    if (!gpManager)
        return;
    Kiv::Base::gClientEventBus.unsubscribeAll(gpManager);
    delete gpManager;
    gpManager = nullptr;
}

bool exists() { return gpManager != nullptr; }

void onAttemptPromptForReview()
{
    if (ClientSettings::isKioskMode())
        return;
    const uint64_t now = nowSeconds();
    const uint64_t last = Kiv::Services::serviceGetStoredNumber(kShownTimeKey, 0);
    const uint64_t count = Kiv::Services::serviceGetStoredNumber(kShownCountKey, 0);
    // With last at 1000, now at 605800 gives exactly 604800 and no prompt; 605801 passes.
    if ((last == 0 || now - last > kMinimumInterval) && count < kMostPrompts)
        promptForReview();
}

void promptForReview()
{
    // Returning before the stores below means an attempt without a prompt does not use up one of
    // the three.
    if (ClientSettings::isKioskMode() || !Kiv::Services::serviceCanRequestReview())
        return;
    Kiv::Services::serviceRequestReview();
    Kiv::Services::serviceSetStoredNumber(kShownTimeKey, nowSeconds());
    Kiv::Services::serviceSetStoredNumber(kShownCountKey, Kiv::Services::serviceGetStoredNumber(kShownCountKey, 0) + 1);
}

} // namespace Kiv::Solvane::PromptForReviewManager
