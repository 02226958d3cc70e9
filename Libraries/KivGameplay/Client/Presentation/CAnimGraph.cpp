#include "KivGameplay/Client/Presentation/CAnimGraph.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CAnimGraph::sTypeIndex = kNoTypeIndex;

uint32_t CAnimGraph::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CAnimGraph>(registry, "CAnimGraph", kDefaultCapacity);
    return index;
}

} // namespace Kiv::Gameplay
