#include "KivGameplay/Client/Presentation/CLevelRep.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CLevelRep::sTypeIndex = kNoTypeIndex;

uint32_t CLevelRep::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CLevelRep>(registry, "CLevelRep", kDefaultCapacity);
    for (uint32_t hash : kMessages)
        registry.addMessageHandler(hash, &CLevelRep::onMessage);
    return index;
}

void CLevelRep::onMessage(Component*, uint32_t, ...) {}

} // namespace Kiv::Gameplay
