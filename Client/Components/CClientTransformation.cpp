#include "Client/Components/CClientTransformation.h"

#include "Client/Components/ClientComponentRegistry.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Common/Components/CTransformation.h"

namespace Kiv::Gameplay {

uint32_t CClientTransformation::sTypeIndex = kNoTypeIndex;

void CClientTransformation::registerComponent()
{
    ComponentRegistry* registry = Kiv::Solvane::clientRegistrationTarget();
    if (!registry)
        return;
    registerComponentClass<CClientTransformation>(*registry, "CClientTransformation", 4);
    registry->setHandler(6, &CClientTransformation::update, false);
    registry->addMessageHandler(Kiv::Solvane::CTransformation::kMsgFormChanging, &CClientTransformation::onMessage);
}

void CClientTransformation::update(Component*) {}

void CClientTransformation::onMessage(Component*, uint32_t, ...) {}

} // namespace Kiv::Gameplay
