#include "Client/Components/CClientPlayerController.h"

#include "Client/Components/ClientComponentRegistry.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivGameplay/Client/ClientMessages.h"
#include "KivGameplay/Client/Presentation/CClientVisibility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAimHandler.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"

#include <cstdarg>

namespace Kiv::Gameplay {

uint32_t CClientPlayerController::sTypeIndex = kNoTypeIndex;

namespace {

// What this player may see: the observed actor's client visibility takes
// the flag, then everything under the actor shows or hides.
void showAsSeen(CActor* observed, int32_t visibility)
{
    if (!observed)
        return;
    if (auto* client = findChild<CClientVisibility>(observed))
        CClientVisibility::setVisible(*client, uint8_t(visibility));
    sendToSubtree(observed, SubtreeDepth{}, MsgSetVisible, int(visibility != 0 ? 1 : 0));
}

} // namespace

void CClientPlayerController::onMessage(Component* component, uint32_t hash, ...)
{
    if (hash != kMsgModifyVisibility)
        return;
    auto* controller = static_cast<CClientPlayerController*>(component);
    va_list arguments;
    va_start(arguments, hash);
    CActor* observed = va_arg(arguments, CActor*);
    const int32_t visibility = va_arg(arguments, int32_t);
    va_end(arguments);
    controller->mpLastVisibilityTarget = observed;
    controller->mLastVisibility = visibility;
    ++controller->mVisibilityMessages;
    showAsSeen(observed, visibility);
}

CClientPlayerController* CClientPlayerController::attach(CActor* actor)
{
    if (!actor)
        return nullptr;
    if (auto* present = static_cast<CClientPlayerController*>(findChildOfType(actor, sTypeIndex)))
        return present;
    auto* controller = static_cast<CClientPlayerController*>(createComponent(actor, sTypeIndex));
    if (controller)
        showAsSeen(actor, 1);
    return controller;
}

void CClientPlayerController::registerComponent()
{
    ComponentRegistry* registry = Kiv::Solvane::clientRegistrationTarget();
    if (!registry)
        return;
    registerComponentClass<CClientPlayerController>(*registry, "CClientPlayerController", 4);
    registry->setHandler(4, &CClientPlayerController::update, false);
    for (uint32_t key : {kMsgEquipAimIndicators, kMsgModifyVisibility, CAimHandler::kMsgAbilityAimAt,
                         CAimHandler::kMsgAimCancel})
        registry->addMessageHandler(key, &CClientPlayerController::onMessage);
}

void CClientPlayerController::update(Component*) {}

} // namespace Kiv::Gameplay
