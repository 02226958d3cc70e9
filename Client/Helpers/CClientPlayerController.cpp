/*
 * Keeps the last visibility change reported to the component and registers it together with the
 * analytics component. The message handler is added right after its own class and before the next
 * one; the call itself names no class.
 */
#include "Client/Helpers/CClientPlayerController.h"

#include "Client/Helpers/CInMatchAnalytics.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

#include <cstdarg>

namespace Kiv::Gameplay {

uint32_t CClientPlayerController::sTypeIndex = kNoTypeIndex;
uint32_t CInMatchAnalytics::sTypeIndex = kNoTypeIndex;

void CClientPlayerController::onMessage(Component* component, uint32_t hash, ...)
{
    if (hash != kMsgModifyVisibility)
        return;
    auto* controller = static_cast<CClientPlayerController*>(component);
    va_list arguments;
    va_start(arguments, hash);
    // Varargs carry no types, so these reads must match the sender's arguments in order and width:
    // the actor pointer, then the 32-bit value.
    controller->mpLastVisibilityTarget = va_arg(arguments, CActor*);
    controller->mLastVisibility = va_arg(arguments, int32_t);
    va_end(arguments);
    ++controller->mVisibilityMessages;
}

void registerClientHelperComponents(ComponentRegistry& registry)
{
    registerComponentClass<CClientPlayerController>(registry, "CClientPlayerController", 8);
    registry.addMessageHandler(CClientPlayerController::kMsgModifyVisibility, &CClientPlayerController::onMessage);
    registerComponentClass<CInMatchAnalytics>(registry, "CInMatchAnalytics", 8);
}

} // namespace Kiv::Gameplay
