#include "Client/Components/CReticleIndicator.h"

#include "Client/Components/ClientComponentRegistry.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

uint32_t CReticleIndicator::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

void CReticleIndicator::registerComponent()
{
    Kiv::Gameplay::ComponentRegistry* registry = clientRegistrationTarget();
    if (!registry)
        return;
    Kiv::Gameplay::registerComponentClass<CReticleIndicator>(*registry, "CReticleIndicator", 16);
}

} // namespace Kiv::Solvane
