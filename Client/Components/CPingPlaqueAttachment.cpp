#include "Client/Components/CPingPlaqueAttachment.h"

#include "Client/Components/ClientComponentRegistry.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

uint32_t CPingPlaqueAttachment::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

void CPingPlaqueAttachment::registerComponent()
{
    Kiv::Gameplay::ComponentRegistry* registry = clientRegistrationTarget();
    if (!registry)
        return;
    Kiv::Gameplay::registerComponentClass<CPingPlaqueAttachment>(*registry, "CPingPlaqueAttachment", 32);
    registry->setHandler(4, &CPingPlaqueAttachment::update, false);
    registry->setHandler(Kiv::Gameplay::kPhaseDestroyed, &CPingPlaqueAttachment::onRelease, false);
}

void CPingPlaqueAttachment::update(Kiv::Gameplay::Component*) {}

void CPingPlaqueAttachment::onRelease(Kiv::Gameplay::Component*) {}

} // namespace Kiv::Solvane
