#include "Client/Components/CInMatchAnalytics.h"

#include "Client/Components/ClientComponentRegistry.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CInMatchAnalytics::sTypeIndex = kNoTypeIndex;

void CInMatchAnalytics::registerType()
{
    ComponentRegistry* registry = Kiv::Solvane::clientRegistrationTarget();
    if (!registry)
        return;
    registerComponentClass<CInMatchAnalytics>(*registry, "CInMatchAnalytics", 4);
    registry->addMessageHandler(ActorLifecycle::kMsgActorDied, &CInMatchAnalytics::onMessage);
}

void CInMatchAnalytics::onMessage(Component*, uint32_t, ...) {}

} // namespace Kiv::Gameplay
