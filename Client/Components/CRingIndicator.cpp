#include "Client/Components/CRingIndicator.h"

#include "Client/Components/ClientComponentRegistry.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

uint32_t CRingIndicator::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

void CRingIndicator::registerComponent()
{
    Kiv::Gameplay::ComponentRegistry* registry = clientRegistrationTarget();
    if (!registry)
        return;
    Kiv::Gameplay::registerComponentClass<CRingIndicator>(*registry, "CRingIndicator", 4);
}

} // namespace Kiv::Solvane
