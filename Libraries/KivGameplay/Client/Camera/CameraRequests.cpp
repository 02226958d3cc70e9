/*
 * Keeps camera requests in one list shared by the whole process until a reader takes them.
 */
#include "KivGameplay/Client/Camera/CameraRequests.h"

#include <utility>

namespace Kiv::Gameplay::CameraRequests {

namespace {

std::vector<CameraRequest> gPending;

} // namespace

void push(CameraRequest request)
{
    // Checked before the append: a 65th push evicts the first.
    if (gPending.size() >= kMaxPending)
        gPending.erase(gPending.begin());
    gPending.push_back(std::move(request));
}

std::vector<CameraRequest> takeAll() { return std::exchange(gPending, {}); }

size_t pendingCount() { return gPending.size(); }

} // namespace Kiv::Gameplay::CameraRequests
