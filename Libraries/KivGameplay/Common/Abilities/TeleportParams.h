#pragma once
// The parameter record of AB_Teleport: which actors move (a target set of the
// timeline context), where each goes (a provider, or a level locator) and how
// it faces afterwards. It starts with the provider pair, so
// setTeleportProviders fills it too.
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/EvalContextProviders.h"

#include <cstdint>

namespace Kiv::Gameplay {

struct TeleportParams : TeleportProviders {
    // No providers, target set 0, no locator, teleport value 14.0, no
    // navigation-mesh lookup.
    TeleportParams() = default;

    void setProviders(TeleportProvider position, TeleportProvider direction)
    {
        mpPosition = position;
        mpDirection = direction;
    }
    // The destination becomes the level locator of that name hash.
    void setLocator(uint32_t locatorHash, TeleportProvider direction)
    {
        mLocator = locatorHash;
        mpDirection = direction;
    }

    uint8_t mTargetSet = kTargetsNone;
    uint32_t mLocator = 0;
    // Passed unchanged to the teleport action.
    float mTeleportValue = 14.0f;
    // Pass the slot of the navigation mesh under the destination to the
    // action (else -1).
    bool mbFindNavMesh = false;
};

} // namespace Kiv::Gameplay
