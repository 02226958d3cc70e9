#include "Client/Components/CPlatformFamilyPlaqueIcon.h"

#include "Client/Components/ClientComponentRegistry.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CPlatformFamilyPlaqueIcon::sTypeIndex = kNoTypeIndex;

void CPlatformFamilyPlaqueIcon::registerComponent()
{
    ComponentRegistry* registry = Kiv::Solvane::clientRegistrationTarget();
    if (!registry)
        return;
    registerComponentClass<CPlatformFamilyPlaqueIcon>(*registry, "CPlatformFamilyPlaqueIcon", 32);
    registry->addMessageHandler(kMsgPlatformFamily, &CPlatformFamilyPlaqueIcon::onMessage);
}

void CPlatformFamilyPlaqueIcon::onMessage(Component*, uint32_t, ...) {}

} // namespace Kiv::Gameplay
