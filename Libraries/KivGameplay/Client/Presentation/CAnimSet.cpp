#include "KivGameplay/Client/Presentation/CAnimSet.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CAnimSet::sTypeIndex = kNoTypeIndex;

uint32_t CAnimSet::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CAnimSet>(registry, "CAnimSet", kDefaultCapacity);
    registry.setHandler(4, &CAnimSet::update, false);
    return index;
}

void CAnimSet::update(Component*) {}

} // namespace Kiv::Gameplay
