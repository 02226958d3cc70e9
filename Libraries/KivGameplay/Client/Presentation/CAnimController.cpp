#include "KivGameplay/Client/Presentation/CAnimController.h"

#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cstdarg>

namespace Kiv::Gameplay {

uint32_t CAnimController::sTypeIndex = kNoTypeIndex;

void CAnimController::onMessage(Component* component, uint32_t hash, ...)
{
    auto* controller = static_cast<CAnimController*>(component);
    va_list args;
    va_start(args, hash);
    if (hash == kMsgPlayAnimation) {
        controller->mAnimation = va_arg(args, uint32_t);
        controller->mSecondAnimation = va_arg(args, uint32_t);
        controller->mRate = static_cast<float>(va_arg(args, double));
        controller->mFlags = va_arg(args, uint32_t);
        ++controller->mPlayCount;
    } else if (hash == kMsgHoldAnimation) {
        const auto duration = static_cast<float>(va_arg(args, double));
        const int32_t on = va_arg(args, int32_t);
        controller->mHoldUntil = on ? getWorldTime() + duration : 0.0f;
    }
    va_end(args);
}

} // namespace Kiv::Gameplay
