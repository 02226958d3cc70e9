#pragma once
// The manager of a room's rewards. It remembers, per player, which source
// (room or shop) the player's cached offer came from, and grants powers
// (CSolvaneRoomRewardsManager_Grants.cpp); building the offers themselves
// comes with the reward rules.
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

class RewardDefinitionView;

class CSolvaneRoomRewardsManager : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    // The one grant of a power from a reward (run on the authority): the
    // player's powers whose rewards grant a tag that `reward` replaces are
    // told to the tag manager as replaced and cancelled; the tag manager is
    // told of the grant; the buff (`buffSymbol` in "*AllBuffs*") is applied
    // with `level` stacks, keyed by `choiceEntry` (its back-reference);
    // "onPurchased" is raised on it when `firePurchased` is set; a choice
    // entry whose reward is of secondary kind 4 counts as equipped; then the
    // element variety is checked. The manager is not consulted (it may be
    // null). The new buff, or null when the list has no such buff (nothing
    // changes then) or nothing was applied.
    static Kiv::Gameplay::CBuff* grantEnhancement(CSolvaneRoomRewardsManager* manager, Kiv::Gameplay::CActor* player,
                                                  uint32_t buffSymbol, const RewardDefinitionView& reward,
                                                  uint32_t choiceEntry, int32_t level, int32_t firePurchased);
    // The level (stack count) of the power `reward` would replace: over its
    // replaced tags in order, the stacks of the first power granting the
    // tag; the last tag with a holder wins. 0 without one.
    static int32_t currentLevelOf(const RewardDefinitionView& reward, Kiv::Gameplay::CActor* player);
    // When the player's powers hold the four slot tags with four pairwise
    // different elements, the player's "equipped" statistic counts it.
    static void checkElementVariety(Kiv::Gameplay::CActor* player);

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
