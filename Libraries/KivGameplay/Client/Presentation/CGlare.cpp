#include "KivGameplay/Client/Presentation/CGlare.h"

#include "KivBase/Components/ComponentClass.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CGlare::sTypeIndex = kNoTypeIndex;

uint32_t CGlare::registerClass(ComponentRegistry& registry)
{
    const uint32_t index = registerComponentClass<CGlare>(registry, "CGlare", kDefaultCapacity);
    return index;
}

} // namespace Kiv::Gameplay
