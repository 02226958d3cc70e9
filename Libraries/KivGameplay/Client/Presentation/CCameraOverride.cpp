#include "KivGameplay/Client/Presentation/CCameraOverride.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CCameraOverride::sTypeIndex = kNoTypeIndex;

uint32_t CCameraOverride::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CCameraOverride>(registry, "CCameraOverride", kDefaultCapacity);
    return index;
}

} // namespace Kiv::Gameplay
