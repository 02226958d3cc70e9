#include "KivGameplay/Client/Presentation/CSound2D.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CSound2D::sTypeIndex = kNoTypeIndex;

uint32_t CSound2D::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CSound2D>(registry, "CSound2D", kDefaultCapacity);
    registry.setHandler(5, &CSound2D::update, false);
    return index;
}

void CSound2D::update(Component*) {}

} // namespace Kiv::Gameplay
