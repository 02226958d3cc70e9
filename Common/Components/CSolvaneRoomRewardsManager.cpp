#include "Common/Components/CSolvaneRoomRewardsManager.h"

#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/Definitions.h"

namespace Kiv::Solvane {

uint32_t CSolvaneRoomRewardsManager::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

Kiv::Gameplay::CBuff* CSolvaneRoomRewardsManager::grantEnhancement(CSolvaneRoomRewardsManager*,
                                                                   Kiv::Gameplay::CActor* hero, uint32_t buffSymbol,
                                                                   const void*, uint32_t enhancementSymbol,
                                                                   int32_t level, int32_t)
{
    using namespace Kiv::Gameplay;
    if (!hero || !findNamedDefinition(buffSymbol, "*AllBuffs*"))
        return nullptr;
    ActionApplyBuff grant(hero, hero, buffSymbol, enhancementSymbol, 0, 0, 0, -1.0f, level, 0.0f, 0.0f, 0.0f, 0, 0);
    grant.execute(false);
    CBuffSet* buffs = findChild<CBuffSet>(hero);
    return buffs && grant.mBuffGuid != 0 ? buffs->findByNetId(grant.mBuffGuid) : nullptr;
}

} // namespace Kiv::Solvane
