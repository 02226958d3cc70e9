#include "KivGameplay/Client/Presentation/CPlaque.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CPlaque::sTypeIndex = kNoTypeIndex;

uint32_t CPlaque::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CPlaque>(registry, "CPlaque", kDefaultCapacity);
    registry.setHandler(4, &CPlaque::update, false);
    for (uint32_t hash : kMessages)
        registry.addMessageHandler(hash, &CPlaque::onMessage);
    return index;
}

void CPlaque::update(Component*) {}

void CPlaque::onMessage(Component*, uint32_t, ...) {}

} // namespace Kiv::Gameplay
