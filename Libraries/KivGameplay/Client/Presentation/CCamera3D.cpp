#include "KivGameplay/Client/Presentation/CCamera3D.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CCamera3D::sTypeIndex = kNoTypeIndex;

uint32_t CCamera3D::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CCamera3D>(registry, "CCamera3D", kDefaultCapacity);
    registry.setHandler(4, &CCamera3D::update, false);
    return index;
}

void CCamera3D::update(Component*) {}

} // namespace Kiv::Gameplay
