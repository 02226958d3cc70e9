#include "KivGameplay/Client/Presentation/CAnimation.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CAnimation::sTypeIndex = kNoTypeIndex;

uint32_t CAnimation::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CAnimation>(registry, "CAnimation", kDefaultCapacity);
    registry.setHandler(4, &CAnimation::update, false);
    return index;
}

void CAnimation::update(Component*) {}

} // namespace Kiv::Gameplay
