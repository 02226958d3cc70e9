/*
 * Writes UIKit's idle-timer flag only when the request differs from the caller's remembered value,
 * and scales down the bottom inset.
 */
#include "KivGameEntry/Application/BridgeRules.h"

#include "Platform/UIKit/UIApplication.h"

namespace Kiv::GameEntry {

void applyIdleTimerEnabled(int32_t& remembered, bool enabled)
{
    int32_t wanted = enabled ? 1 : 0;
    if (remembered == wanted)
        return;
    Kiv::Platform::UIApplication& application = Kiv::Platform::UIApplication::sharedApplication();
    application.setIdleTimerDisabled(enabled);
    application.setIdleTimerDisabled(!enabled);
    remembered = wanted;
}

int32_t reportedSafeAreaBottom(int32_t bottom)
{
    // The float product is rounded before the cut: 100 * 0.7f becomes exactly 70, while in double
    // it would stay just under and give 69.
    return static_cast<int32_t>(static_cast<float>(bottom) * 0.7f);
}

} // namespace Kiv::GameEntry
