#include "Client/Components/CAimIndicator.h"

#include "Client/Components/ClientComponentRegistry.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

uint32_t CAimIndicator::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

void CAimIndicator::registerComponent()
{
    Kiv::Gameplay::ComponentRegistry* registry = clientRegistrationTarget();
    if (!registry)
        return;
    Kiv::Gameplay::registerComponentClass<CAimIndicator>(*registry, "CAimIndicator", 16);
    registry->setHandler(4, &CAimIndicator::update, false);
}

void CAimIndicator::update(Kiv::Gameplay::Component*) {}

} // namespace Kiv::Solvane
