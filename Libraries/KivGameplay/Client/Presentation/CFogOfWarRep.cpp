#include "KivGameplay/Client/Presentation/CFogOfWarRep.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CFogOfWarRep::sTypeIndex = kNoTypeIndex;

uint32_t CFogOfWarRep::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CFogOfWarRep>(registry, "CFogOfWarRep", kDefaultCapacity);
    registry.setBatchHandler(3, &CFogOfWarRep::updateAll);
    return index;
}

void CFogOfWarRep::updateAll(void*, const uint16_t*, uint32_t) {}

} // namespace Kiv::Gameplay
