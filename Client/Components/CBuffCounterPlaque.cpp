/*
 * Registers the plaque's buff counter class for the client and gives it handlers for phase 4 and
 * for destruction; both are empty, so neither event changes a counter.
 */
#include "Client/Components/CBuffCounterPlaque.h"

#include "Client/Components/ClientComponentRegistry.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

uint32_t CBuffCounterPlaque::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

void CBuffCounterPlaque::registerComponent()
{
    Kiv::Gameplay::ComponentRegistry* registry = clientRegistrationTarget();
    if (!registry)
        return;
    Kiv::Gameplay::registerComponentClass<CBuffCounterPlaque>(*registry, "CBuffCounterPlaque", 32);
    // The handler calls name no class, so they must follow the registration of the class they
    // belong to.
    registry->setHandler(4, &CBuffCounterPlaque::update, false);
    registry->setHandler(Kiv::Gameplay::kPhaseDestroyed, &CBuffCounterPlaque::onRelease, false);
}

void CBuffCounterPlaque::update(Kiv::Gameplay::Component*) {}

void CBuffCounterPlaque::onRelease(Kiv::Gameplay::Component*) {}

} // namespace Kiv::Solvane
