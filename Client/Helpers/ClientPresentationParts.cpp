/*
 * Registers the animation-graph controller class with the client's component registry.
 * registerComponent first fetches the registry being built, then adds the class, and only then its
 * update handler and one message handler for a list of keys covering death, animation, weapon,
 * form, visibility, scale, aiming and cancelling. It has to be called while a registration target
 * is set.
 */
#include "Client/Helpers/ClientPresentationParts.h"

#include "Client/Components/ClientComponentRegistry.h"
#include "Common/Components/CTransformation.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivGameplay/Client/ClientMessages.h"
#include "KivGameplay/Client/Presentation/CAnimController.h"
#include "KivGameplay/Common/Actions/ActionEnterVisibilityVolume.h"
#include "KivGameplay/Common/Actions/ActionLeaveVisibilityVolume.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAimHandler.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CHeroAnimGraphController::sTypeIndex = kNoTypeIndex;

void CHeroAnimGraphController::registerComponent()
{
    // No target means there is no registry to add to; the call then changes nothing.
    ComponentRegistry* registry = Kiv::Solvane::clientRegistrationTarget();
    if (!registry)
        return;
    registerComponentClass<CHeroAnimGraphController>(*registry, "CHeroAnimGraphController", 32);
    registry->setHandler(5, &CHeroAnimGraphController::update, false);
    // The keys share one handler, which is given the key as its second argument. A further message
    // needs one more entry in this list.
    for (uint32_t key : {ActorLifecycle::kMsgForceDeath, MsgPlayAnimation, ActorLifecycle::kMsgHeroReady,
                         kMsgWeaponTypeChanged, Kiv::Solvane::CTransformation::kMsgFormChanged,
                         ActionEnterVisibilityVolume::kMessage, ActionLeaveVisibilityVolume::kMessage,
                         CActor::kMsgActorScaleChanged, CAimHandler::kMsgAbilityAimAt, CAimHandler::kMsgAimCancel,
                         CAbility::kMsgAbilityCancel, CAnimController::kMsgFreezeAnimation})
        registry->addMessageHandler(key, &CHeroAnimGraphController::onMessage);
}

void CHeroAnimGraphController::update(Component*) {}

void CHeroAnimGraphController::onMessage(Component*, uint32_t, ...) {}

} // namespace Kiv::Gameplay
