/*
 * Asks StoreKit for the review prompt by one of two calls, chosen from the system version, and
 * answers only whether the review controller exists.
 */
#include "KivServices/Platforms/Apple/ReviewRequest.h"

#include "KivBase/Device/DeviceInfo.h"
#include "KivGameEntry/Platforms/Linux/AppController.h"
#include "KivServices/MainQueueJob.h"
#include "Platform/StoreKit/StoreReview.h"

namespace Kiv::Services {

bool requestSystemReview()
{
    using Kiv::Platform::SKStoreReviewController;
    if (!SKStoreReviewController::isAvailable())
        return false;
    if (Kiv::Base::gDeviceInfo.isOsVersionAtLeast(14, 0, 0)) {
        postMainQueueJob(
            [] {
                // Looked up when the job runs, not when it is posted, since the controller can
                // change in between.
                const Kiv::GameEntry::AppController* controller = Kiv::GameEntry::AppController::live();
                if (const void* scene = controller ? controller->windowScene() : nullptr)
                    SKStoreReviewController::requestReviewInScene(scene);
            },
            "review request");
    } else {
        SKStoreReviewController::requestReview();
    }
    return true;
}

} // namespace Kiv::Services
