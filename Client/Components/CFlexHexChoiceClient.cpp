#include "Client/Components/CFlexHexChoiceClient.h"

#include "Client/Components/ClientComponentRegistry.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Common/Components/CFlexHexChoice.h"

namespace Kiv::Gameplay {

uint32_t CFlexHexChoiceClient::sTypeIndex = kNoTypeIndex;

void CFlexHexChoiceClient::registerComponent()
{
    ComponentRegistry* registry = Kiv::Solvane::clientRegistrationTarget();
    if (!registry)
        return;
    registerComponentClass<CFlexHexChoiceClient>(*registry, "CFlexHexChoiceClient", 8);
    registry->setHandler(4, &CFlexHexChoiceClient::update, false);
    registry->addMessageHandler(Kiv::Solvane::CFlexHexChoice::kMsgInit, &CFlexHexChoiceClient::onMessage);
}

void CFlexHexChoiceClient::update(Component*) {}

void CFlexHexChoiceClient::onMessage(Component*, uint32_t, ...) {}

} // namespace Kiv::Gameplay
