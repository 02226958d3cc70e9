#pragma once
// The manager of a room's rewards. It remembers, per player, which source
// (room or shop) the player's cached offer came from, and grants the
// enhancements of saved progression; building the offers themselves comes
// with the reward rules.
#include "Common/Components/GameComponentLifecycle.h"
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>
#include <vector>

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

    enum RewardSource : uint8_t {
        kSourceRoom = 1,
        kSourceShop = 2,
    };

    // An offer of the source for the player: a cached offer from the other
    // source is rerolled (with a log line). Other sources are ignored.
    void requestRewards(Kiv::Gameplay::CActor* player, uint8_t source, uint8_t reroll);
    // The source of the player's cached offer; 0 for none.
    uint8_t cachedSource(Kiv::Gameplay::CActor* player);

    struct CachedOffer {
        Kiv::Gameplay::WeakHandle mPlayer;
        uint8_t mSource;
    };
    std::vector<CachedOffer> mOffers;
    // The reward offers kept by key; released with the manager.
    RewardRecordTable mRewards;

private:
    CachedOffer* findOffer(Kiv::Gameplay::CActor* player);
};

} // namespace Kiv::Solvane
