#include "KivGameplay/Client/Presentation/CBuffCounterPlaque.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CBuffCounterPlaque::sTypeIndex = kNoTypeIndex;

uint32_t CBuffCounterPlaque::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CBuffCounterPlaque>(registry, "CBuffCounterPlaque", kDefaultCapacity);
    registry.setHandler(4, &CBuffCounterPlaque::update, false);
    registry.setHandler(1, &CBuffCounterPlaque::onDestroyed, false);
    return index;
}

void CBuffCounterPlaque::update(Component*) {}

void CBuffCounterPlaque::onDestroyed(Component*) {}

} // namespace Kiv::Gameplay
