#include "KivGameplay/Common/Components/CLevel.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CLevel::sTypeIndex = kNoTypeIndex;

CLevel* CLevel::findLive()
{
    Component* found = nullptr;
    if (enumerateComponents(&found, 1, sTypeIndex, false) == 0)
        return nullptr;
    return componentAs<CLevel>(found);
}

BehaviorMemory* CLevel::findLiveMemory()
{
    CLevel* level = findLive();
    return level ? &level->mVariables : nullptr;
}

} // namespace Kiv::Gameplay
