#include "KivGameplay/Client/Presentation/CAnimController.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cstdarg>
#include <initializer_list>

namespace Kiv::Gameplay {

uint32_t CAnimController::sTypeIndex = kNoTypeIndex;

uint32_t CAnimController::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CAnimController>(registry, "CAnimController", kDefaultCapacity);
    registry.setHandler(5, &CAnimController::update, false);
    for (uint32_t hash : {kMsgScaleChanged, kMsgHoldAnimation, kMsgPlayAnimation})
        registry.addMessageHandler(hash, &CAnimController::onMessage);
    return index;
}

void CAnimController::update(Component*) {}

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
