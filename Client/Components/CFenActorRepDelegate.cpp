#include "Client/Components/CFenActorRepDelegate.h"

#include "Client/Components/ClientComponentRegistry.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Common/Components/CActorDelegate.h"
#include "Common/Components/CTransformation.h"
#include "KivGameplay/Common/Actions/ActionEnterVisibilityVolume.h"
#include "KivGameplay/Common/Actions/ActionLeaveVisibilityVolume.h"
#include "KivGameplay/Common/Actions/ActionPostReceiveDamage.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/CAbility.h"

namespace Kiv::Gameplay {

uint32_t CFenActorRepDelegate::sTypeIndex = kNoTypeIndex;

void CFenActorRepDelegate::registerComponent()
{
    ComponentRegistry* registry = Kiv::Solvane::clientRegistrationTarget();
    if (!registry)
        return;
    registerComponentClass<CFenActorRepDelegate>(*registry, "CFenActorRepDelegate", 576);
    registry->setHandler(4, &CFenActorRepDelegate::update, false);
    registry->addMessageHandler(ActorLifecycle::kMsgActorSpawnFlagged, &CFenActorRepDelegate::onMessage);
    registry->addMessageHandler(ActionSetTeam::kMsgTeamSet, &CFenActorRepDelegate::onMessage);
    registry->addMessageHandler(ActorLifecycle::kMsgForceDeath, &CFenActorRepDelegate::onMessage);
    registry->addMessageHandler(ActorLifecycle::kMsgHeroReady, &CFenActorRepDelegate::onMessage);
    registry->addMessageHandler(ActionPostReceiveDamage::kMsgOnReceivedDamage, &CFenActorRepDelegate::onMessage);
    registry->addMessageHandler(ActionEnterVisibilityVolume::kMessage, &CFenActorRepDelegate::onMessage);
    registry->addMessageHandler(ActionLeaveVisibilityVolume::kMessage, &CFenActorRepDelegate::onMessage);
    registry->addMessageHandler(Kiv::Solvane::CActorDelegate::kMsgLoadoutSet, &CFenActorRepDelegate::onMessage);
    registry->addMessageHandler(Kiv::Solvane::CTransformation::kMsgFormChanged, &CFenActorRepDelegate::onMessage);
    registry->addMessageHandler(CAbility::kMsgAbilityActivate, &CFenActorRepDelegate::onMessage);
    registry->addMessageHandler(kMsgDamageFlash, &CFenActorRepDelegate::onMessage);
}

void CFenActorRepDelegate::update(Component*) {}

void CFenActorRepDelegate::onMessage(Component*, uint32_t, ...) {}

} // namespace Kiv::Gameplay
