#include "KivGameplay/Client/Presentation/CClientVisibility.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CClientVisibility::sTypeIndex = kNoTypeIndex;

uint32_t CClientVisibility::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CClientVisibility>(registry, "CClientVisibility", kDefaultCapacity);
    registry.setBatchHandler(5, &CClientVisibility::updateAll);
    return index;
}

void CClientVisibility::updateAll(void*, const uint16_t*, uint32_t) {}

} // namespace Kiv::Gameplay
