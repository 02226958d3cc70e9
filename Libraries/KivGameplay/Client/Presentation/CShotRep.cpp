#include "KivGameplay/Client/Presentation/CShotRep.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CShotRep::sTypeIndex = kNoTypeIndex;

uint32_t CShotRep::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CShotRep>(registry, "CShotRep", kDefaultCapacity);
    registry.setHandler(6, &CShotRep::update, false);
    for (uint32_t hash : kMessages)
        registry.addMessageHandler(hash, &CShotRep::onMessage);
    return index;
}

void CShotRep::update(Component*) {}

void CShotRep::onMessage(Component*, uint32_t, ...) {}

} // namespace Kiv::Gameplay
