#include "KivGameplay/Common/Components/CTeam.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CTeam::sTypeIndex = kNoTypeIndex;

CTeam* CTeam::findByTeam(int32_t team)
{
    if (team == -1)
        return nullptr;
    const uint8_t wanted = static_cast<uint8_t>(team & 0xff);
    const ComponentType* type = getComponentType(sTypeIndex);
    if (!type || !type->hasPool())
        return nullptr;
    for (uint32_t position = type->firstUsedPosition(); position < type->capacity(); ++position) {
        Component* component = type->instanceAt(type->mpSlotList[position]);
        if (component->isPendingDestroy())
            continue;
        auto* candidate = static_cast<CTeam*>(component);
        if (candidate->mTeam == wanted)
            return candidate;
    }
    return nullptr;
}

} // namespace Kiv::Gameplay
