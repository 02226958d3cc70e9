#include "Client/Helpers/ClientPresentationParts.h"

#include "Client/Components/CHeroAnimGraphController.h"
#include "KivBase/Components/ComponentClass.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CFenActorRepDelegate::sTypeIndex = kNoTypeIndex;
uint32_t CClientTransformation::sTypeIndex = kNoTypeIndex;
uint32_t CPlatformFamilyPlaqueIcon::sTypeIndex = kNoTypeIndex;
uint32_t CCapturePointRep::sTypeIndex = kNoTypeIndex;
uint32_t CFlexHexChoiceClient::sTypeIndex = kNoTypeIndex;

void CCapturePointRep::setUp(const void* definition, GameWorldView* view, Kiv::Composite::Node* layer)
{
    mpDefinition = definition;
    mpView = view;
    mpLayer = layer;
}

void registerClientPresentationParts(ComponentRegistry& registry)
{
    // One delegate per representation; the others are few per room.
    registerComponentClass<CFenActorRepDelegate>(registry, "CFenActorRepDelegate", 576);
    registerComponentClass<CClientTransformation>(registry, "CClientTransformation", 64);
    CHeroAnimGraphController::registerComponent(registry);
    registerComponentClass<CPlatformFamilyPlaqueIcon>(registry, "CPlatformFamilyPlaqueIcon", 16);
    registerComponentClass<CCapturePointRep>(registry, "CCapturePointRep", 32);
    registerComponentClass<CFlexHexChoiceClient>(registry, "CFlexHexChoiceClient", 16);
}

} // namespace Kiv::Gameplay
