#include "KivGameplay/Client/Presentation/CAudioListener.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CAudioListener::sTypeIndex = kNoTypeIndex;

uint32_t CAudioListener::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CAudioListener>(registry, "CAudioListener", kDefaultCapacity);
    registry.setHandler(6, &CAudioListener::update, false);
    return index;
}

void CAudioListener::update(Component*) {}

} // namespace Kiv::Gameplay
