#pragma once
// The manager of a room's rewards. Its offer state comes with the rules that
// use it; what saved progression needs of it is the grant of an enhancement.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {
class CActor;
class CBuff;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class CSolvaneRoomRewardsManager : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    // Grants the enhancement's buff (`buffSymbol` in "*AllBuffs*") to the hero
    // with `level` stacks, through the replicated apply-buff action, keyed by
    // the enhancement's symbol. The manager is not consulted (it may be
    // null). The new buff, or null when the list has no such buff or nothing
    // was granted.
    static Kiv::Gameplay::CBuff* grantEnhancement(CSolvaneRoomRewardsManager* manager, Kiv::Gameplay::CActor* hero,
                                                  uint32_t buffSymbol, const void* enhancement,
                                                  uint32_t enhancementSymbol, int32_t level, int32_t flags);
};

} // namespace Kiv::Solvane
