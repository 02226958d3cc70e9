#include "Common/Components/CSolvaneRoomRewardsManager.h"

#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

uint32_t CSolvaneRoomRewardsManager::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

CSolvaneRoomRewardsManager::CachedOffer* CSolvaneRoomRewardsManager::findOffer(Kiv::Gameplay::CActor* player)
{
    for (CachedOffer& offer : mOffers) {
        if (offer.mPlayer.resolve() == player)
            return &offer;
    }
    return nullptr;
}

uint8_t CSolvaneRoomRewardsManager::cachedSource(Kiv::Gameplay::CActor* player)
{
    const CachedOffer* offer = player ? findOffer(player) : nullptr;
    return offer ? offer->mSource : 0;
}

void CSolvaneRoomRewardsManager::requestRewards(Kiv::Gameplay::CActor* player, uint8_t source, uint8_t)
{
    if (!player || (source != kSourceRoom && source != kSourceShop))
        return;
    // Offers of players who are gone go first.
    std::erase_if(mOffers, [](CachedOffer& offer) { return offer.mPlayer.resolve() == nullptr; });
    CachedOffer* offer = findOffer(player);
    if (!offer) {
        mOffers.push_back({Kiv::Gameplay::WeakHandle(player), source});
        return;
    }
    if (offer->mSource != source) {
        KIV_LOG(Kiv::Base::kLogInfo, source == kSourceRoom
                                         ? "[REWARD SELECTOR] Cached rewards came from wrong source (not ROOM), "
                                           "rerolling rewards\n"
                                         : "[REWARD SELECTOR] Cached rewards came from wrong source (not SHOP), "
                                           "rerolling rewards\n");
        offer->mSource = source;
    }
}

} // namespace Kiv::Solvane
