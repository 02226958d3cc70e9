#include "KivGameplay/Client/Presentation/CTextOverlayPlaqueAttachment.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CTextOverlayPlaqueAttachment::sTypeIndex = kNoTypeIndex;

uint32_t CTextOverlayPlaqueAttachment::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CTextOverlayPlaqueAttachment>(registry, "CTextOverlayPlaqueAttachment", kDefaultCapacity);
    registry.setHandler(1, &CTextOverlayPlaqueAttachment::onDestroyed, false);
    return index;
}

void CTextOverlayPlaqueAttachment::onDestroyed(Component*) {}

} // namespace Kiv::Gameplay
